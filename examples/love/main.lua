-- A scene with two live web pages: a HUD over the window (the main view, see-through but for its
-- card) and a screen hanging in the room (a second view, drawn in perspective). The HUD takes the
-- keyboard and asks the game who is playing; the game answers. The mouse goes to the HUD where it
-- is opaque, else to the screen where the screen is, else to the HUD.
local ffi = require("ffi")
local quorvane = require("quorvane")
local dom_key = require("keys")

local WIDTH, HEIGHT = 1280, 720 -- the window, and the HUD's page
local SCREEN_WIDTH, SCREEN_HEIGHT = 640, 360 -- the in-scene screen's page
local PLAYER = '{"name": "Ada", "level": 7}'

local hud_view, screen_view -- view ids
local said = "nothing yet"

-- QUORVANE_FRAMES=N quits N frames after the page set its title, which it does once it shows the
-- game's answer; QUORVANE_SCREENSHOT=FILE saves that last frame as PNG first.
local quit_after = tonumber(os.getenv("QUORVANE_FRAMES") or "")
local screenshot = os.getenv("QUORVANE_SCREENSHOT")
local frames_since_title

-- A view's pixels as its frames left them, the texture drawn from them and the frame callback
-- that keeps them (kept for the life of the game: the library calls it from quorvane.update()).
local function new_surface(width, height)
  local surface = {pixels = love.image.newImageData(width, height)} -- rgba8: the frames' order
  surface.image = love.graphics.newImage(surface.pixels)
  surface.on_frame = ffi.cast("QUORV_FrameCallback", function(frame)
    if frame.width ~= width or frame.height ~= height then return end
    local target = ffi.cast("uint8_t*", surface.pixels:getFFIPointer())
    for y = frame.dirty_y, frame.dirty_y + frame.dirty_height - 1 do
      ffi.copy(target + (y * width + frame.dirty_x) * 4,
               frame.pixels + y * frame.stride + frame.dirty_x * 4, frame.dirty_width * 4)
    end
    surface.stale = true
  end)
  return surface
end

local hud, screen

local on_event = ffi.cast("QUORV_EventCallback", function(event, value, text)
  if event == quorvane.QUORV_EVENT_TITLE_CHANGED then
    local title = ffi.string(text)
    love.window.setTitle("Quorvane in LÖVE: " .. title)
    print("title: " .. title)
    frames_since_title = 0
  elseif event == quorvane.QUORV_EVENT_FOCUS_EDITABLE then
    love.keyboard.setTextInput(value ~= 0)
    print("text input " .. (value ~= 0 and "on" or "off"))
  end
end)

local on_query = ffi.cast("QUORV_QueryCallback", function(query, request)
  request = ffi.string(request)
  print("page asks: " .. request)
  if request == "player" then
    quorvane.QUORV_QuerySuccess(query, PLAYER)
  elseif request:sub(1, 4) == "say:" then
    said = request:sub(5)
    quorvane.QUORV_QuerySuccess(query, "")
  else
    quorvane.QUORV_QueryFailure(query, 404, "unknown request")
  end
end)

-- A page of the game's directory; the HUD's may be given on the command line instead.
local function game_file(name)
  local game = love.filesystem.getSource()
  if game:sub(1, 1) ~= "/" then game = love.filesystem.getWorkingDirectory() .. "/" .. game end
  return "file://" .. game .. "/" .. name
end

-- The screen is a rectangle in the room, seen by a camera at the origin looking along +z (y points
-- down). A point of its page, as fractions u, v of its width and height, lies at
-- CENTRE + (2u - 1) * RIGHT + (2v - 1) * DOWN.
local FOCAL = 800
local CENTRE = {1.3, -0.1, 4.0}
local RIGHT = {1.2 * math.cos(0.45), 0, 1.2 * math.sin(0.45)} -- half its width, turned away
local DOWN = {0, 0.675, 0} -- half its height

local function dot(a, b) return a[1] * b[1] + a[2] * b[2] + a[3] * b[3] end

-- Where the page's point (u, v) shows in the window.
local function project(u, v)
  local p = {}
  for i = 1, 3 do p[i] = CENTRE[i] + (2 * u - 1) * RIGHT[i] + (2 * v - 1) * DOWN[i] end
  return WIDTH / 2 + FOCAL * p[1] / p[3], HEIGHT / 2 + FOCAL * p[2] / p[3]
end

-- The page's (u, v) that shows at the window's (x, y): where the ray through it meets the screen.
local function unproject(x, y)
  local ray = {(x - WIDTH / 2) / FOCAL, (y - HEIGHT / 2) / FOCAL, 1}
  local normal = {-RIGHT[3] * DOWN[2], 0, RIGHT[1] * DOWN[2]} -- RIGHT x DOWN
  local t = dot(normal, CENTRE) / dot(normal, ray)
  local offset = {t * ray[1] - CENTRE[1], t * ray[2] - CENTRE[2], t * ray[3] - CENTRE[3]}
  return (dot(offset, RIGHT) / dot(RIGHT, RIGHT) + 1) / 2,
         (dot(offset, DOWN) / dot(DOWN, DOWN) + 1) / 2
end

-- The screen as a grid of small triangles: each is drawn without perspective, so a fine grid
-- keeps the page straight.
local function screen_mesh(image)
  local CELLS = 12
  local vertices = {}
  local function corner(i, j)
    local u, v = i / CELLS, j / CELLS
    local x, y = project(u, v)
    vertices[#vertices + 1] = {x, y, u, v}
  end
  for i = 0, CELLS - 1 do
    for j = 0, CELLS - 1 do
      corner(i, j); corner(i + 1, j); corner(i, j + 1)
      corner(i + 1, j); corner(i + 1, j + 1); corner(i, j + 1)
    end
  end
  local mesh = love.graphics.newMesh(vertices, "triangles", "static")
  mesh:setTexture(image)
  return mesh
end

local mesh, bezel

function love.load(args)
  hud, screen = new_surface(WIDTH, HEIGHT), new_surface(SCREEN_WIDTH, SCREEN_HEIGHT)
  quorvane.QUORV_SetFrameCallback(hud.on_frame, nil)
  quorvane.QUORV_SetEventCallback(on_event, nil)
  quorvane.QUORV_SetQueryCallback(on_query, nil)
  quorvane.QUORV_SetBackgroundColor(0x00000000) -- the HUD is see-through where its page is
  quorvane.QUORV_Initialize(args[1] or game_file("page.html"), nil, WIDTH, HEIGHT)
  hud_view = quorvane.QUORV_MainView()
  screen_view = quorvane.QUORV_CreateView(game_file("screen.html"), SCREEN_WIDTH, SCREEN_HEIGHT)
  quorvane.QUORV_ViewSetFrameCallback(screen_view, screen.on_frame, nil)
  mesh = screen_mesh(screen.image)
  bezel = {}
  for _, corner in ipairs({{-0.03, -0.05}, {1.03, -0.05}, {1.03, 1.05}, {-0.03, 1.05}}) do
    local x, y = project(corner[1], corner[2])
    bezel[#bezel + 1], bezel[#bezel + 2] = x, y
  end
end

function love.update()
  quorvane.update() -- the callbacks above run in here; never call QUORV_Update directly
  for _, surface in ipairs({hud, screen}) do
    if surface.stale then
      surface.image:replacePixels(surface.pixels)
      surface.stale = false
    end
  end
end

local function finish_frame()
  if not (quit_after and frames_since_title) then return end
  frames_since_title = frames_since_title + 1
  if frames_since_title ~= quit_after then return end
  if not screenshot then return love.event.quit() end
  love.graphics.captureScreenshot(function(shot)
    local file = assert(io.open(screenshot, "wb"))
    file:write(shot:encode("png"):getString())
    file:close()
    love.event.quit()
  end)
end

function love.draw()
  love.graphics.clear(0.05, 0.05, 0.1) -- the wall
  love.graphics.setColor(0.12, 0.1, 0.1)
  love.graphics.rectangle("fill", 0, 560, WIDTH, HEIGHT - 560) -- the floor
  love.graphics.setColor(0.2, 0.2, 0.22)
  love.graphics.polygon("fill", bezel)
  love.graphics.setColor(1, 1, 1)
  love.graphics.setBlendMode("alpha", "premultiplied") -- frames come premultiplied
  love.graphics.draw(mesh)
  love.graphics.draw(hud.image)
  love.graphics.setBlendMode("alpha")
  love.graphics.print("The page said: " .. said, 40, 660, 0, 1.5)
  finish_frame()
end

function love.quit()
  quorvane.QUORV_Shutdown()
end

-- Input: the view under the pointer, and the point of its page there.
local function modifiers()
  local down = love.keyboard.isDown
  return (down("lshift", "rshift") and quorvane.QUORV_MOD_SHIFT or 0) +
         (down("lctrl", "rctrl") and quorvane.QUORV_MOD_CONTROL or 0) +
         (down("lalt", "ralt") and quorvane.QUORV_MOD_ALT or 0) +
         (down("lgui", "rgui") and quorvane.QUORV_MOD_META or 0)
end

local function view_at(x, y)
  x, y = math.floor(x), math.floor(y)
  local inside = x >= 0 and y >= 0 and x < WIDTH and y < HEIGHT
  if inside and select(4, hud.pixels:getPixel(x, y)) > 0 then return hud_view, x, y end
  local u, v = unproject(x, y)
  if u >= 0 and u < 1 and v >= 0 and v < 1 then
    return screen_view, math.floor(u * SCREEN_WIDTH), math.floor(v * SCREEN_HEIGHT)
  end
  return hud_view, x, y
end

local pointer_view -- the view the pointer was last over

function love.mousemoved(x, y)
  local view, view_x, view_y = view_at(x, y)
  if pointer_view and pointer_view ~= view then quorvane.QUORV_ViewMouseLeave(pointer_view) end
  pointer_view = view
  quorvane.QUORV_ViewMouseMove(view, view_x, view_y, modifiers())
end

local BUTTONS = {1, 3, 2} -- LÖVE numbers buttons left, right, middle; Quorvane left, middle, right

local function mouse_button(x, y, button, pressed)
  if not BUTTONS[button] then return end
  local view, view_x, view_y = view_at(x, y)
  if view == screen_view and pressed == 1 then
    print("screen pressed at " .. view_x .. "," .. view_y)
  end
  quorvane.QUORV_ViewMouseButton(view, view_x, view_y, BUTTONS[button], pressed, modifiers())
end
function love.mousepressed(x, y, button) mouse_button(x, y, button, 1) end
function love.mousereleased(x, y, button) mouse_button(x, y, button, 0) end

function love.wheelmoved(dx, dy)
  local view, view_x, view_y = view_at(love.mouse.getPosition())
  quorvane.QUORV_ViewMouseWheel(view, view_x, view_y, dx * 40, -dy * 40, modifiers())
end

-- The keyboard is the HUD's: the screen has nothing to type into.
local function key_event(key, pressed)
  local dom, code = dom_key(key, love.keyboard.isDown("lshift", "rshift"))
  if dom then quorvane.QUORV_KeyEvent(dom, code, pressed, modifiers()) end
end
function love.keypressed(key) key_event(key, 1) end
function love.keyreleased(key) key_event(key, 0) end
function love.textinput(text) quorvane.QUORV_TextInput(text) end

function love.focus(focused) quorvane.QUORV_SetFocus(focused and 1 or 0) end
function love.mousefocus(inside)
  if not inside and pointer_view then quorvane.QUORV_ViewMouseLeave(pointer_view) end
  pointer_view = nil
end
