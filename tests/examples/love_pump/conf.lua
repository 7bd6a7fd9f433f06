function love.conf(t)
  t.window = nil -- no display needed: only the update loop runs
  for _, name in ipairs({"audio", "graphics", "image", "joystick", "physics", "sound", "window"}) do
    t.modules[name] = false
  end
end
