function love.conf(t)
  t.identity = "quorvane-example"
  t.window.title = "Quorvane in LÖVE"
  t.window.width = 1280
  t.window.height = 720
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
