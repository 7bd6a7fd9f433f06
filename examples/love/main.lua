-- A scene with a live web page on a swaying panel. The page is drawn as a texture, takes the
-- mouse and keyboard, and asks the game who is playing; the game answers.
local ffi = require("ffi")
local quorvane = require("quorvane")
local dom_key = require("keys")

local PAGE_WIDTH, PAGE_HEIGHT = 800, 480
local PLAYER = '{"name": "Ada", "level": 7}'

local pixels, image -- the page as the frames left it, and the texture drawn from it
local image_stale = false
local page_transform = love.math.newTransform() -- where the page is drawn; its inverse maps input
local time = 0
local said = "nothing yet"

-- QUORVANE_FRAMES=N quits N frames after the page set its title, which it does once it shows the
-- game's answer; QUORVANE_SCREENSHOT=FILE saves that last frame as PNG first.
local quit_after = tonumber(os.getenv("QUORVANE_FRAMES") or "")
local screenshot = os.getenv("QUORVANE_SCREENSHOT")
local frames_since_title

-- Kept for the life of the game: the library calls them from quorvane.update().
local on_frame = ffi.cast("QUORV_FrameCallback", function(frame)
  if frame.width ~= PAGE_WIDTH or frame.height ~= PAGE_HEIGHT then return end
  local target = ffi.cast("uint8_t*", pixels:getFFIPointer())
  for y = frame.dirty_y, frame.dirty_y + frame.dirty_height - 1 do
    ffi.copy(target + (y * PAGE_WIDTH + frame.dirty_x) * 4,
             frame.pixels + y * frame.stride + frame.dirty_x * 4, frame.dirty_width * 4)
  end
  image_stale = true
end)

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

local function page_url(args)
  if args[1] then return args[1] end
  local game = love.filesystem.getSource()
  if game:sub(1, 1) ~= "/" then game = love.filesystem.getWorkingDirectory() .. "/" .. game end
  return "file://" .. game .. "/page.html"
end

function love.load(args)
  pixels = love.image.newImageData(PAGE_WIDTH, PAGE_HEIGHT) -- rgba8: the frames' byte order
  image = love.graphics.newImage(pixels)
  quorvane.QUORV_SetFrameCallback(on_frame, nil)
  quorvane.QUORV_SetEventCallback(on_event, nil)
  quorvane.QUORV_SetQueryCallback(on_query, nil)
  quorvane.QUORV_Initialize(page_url(args), nil, PAGE_WIDTH, PAGE_HEIGHT)
end

function love.update(dt)
  time = time + dt
  quorvane.update() -- the callbacks above run in here; never call QUORV_Update directly
  if image_stale then
    image:replacePixels(pixels)
    image_stale = false
  end
  page_transform:setTransformation(640, 340, 0.04 * math.sin(time * 0.8), 1, 1,
                                   PAGE_WIDTH / 2, PAGE_HEIGHT / 2)
end

local function draw_backdrop()
  love.graphics.clear(0.05, 0.05, 0.1)
  for i = 1, 12 do
    local angle = time * 0.3 + i * math.pi / 6
    love.graphics.setColor(0.3 + 0.05 * i, 0.4, 0.9 - 0.05 * i)
    love.graphics.circle("fill", 640 + 560 * math.cos(angle), 340 + 300 * math.sin(angle), 18)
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
  draw_backdrop()
  love.graphics.push()
  love.graphics.applyTransform(page_transform)
  love.graphics.setColor(0.2, 0.2, 0.3)
  love.graphics.rectangle("fill", -14, -14, PAGE_WIDTH + 28, PAGE_HEIGHT + 28, 12)
  love.graphics.setColor(1, 1, 1)
  love.graphics.setBlendMode("alpha", "premultiplied") -- frames come premultiplied
  love.graphics.draw(image)
  love.graphics.setBlendMode("alpha")
  love.graphics.pop()
  love.graphics.print("The page said: " .. said, 40, 660, 0, 1.5)
  finish_frame()
end

function love.quit()
  quorvane.QUORV_Shutdown()
end

-- Input, in page pixels: the pointer goes through the inverse of the page's transform.
local function modifiers()
  local down = love.keyboard.isDown
  return (down("lshift", "rshift") and quorvane.QUORV_MOD_SHIFT or 0) +
         (down("lctrl", "rctrl") and quorvane.QUORV_MOD_CONTROL or 0) +
         (down("lalt", "ralt") and quorvane.QUORV_MOD_ALT or 0) +
         (down("lgui", "rgui") and quorvane.QUORV_MOD_META or 0)
end

local function to_page(x, y)
  local page_x, page_y = page_transform:inverseTransformPoint(x, y)
  return math.floor(page_x), math.floor(page_y)
end

local BUTTONS = {1, 3, 2} -- LÖVE numbers buttons left, right, middle; Quorvane left, middle, right

function love.mousemoved(x, y)
  local page_x, page_y = to_page(x, y)
  quorvane.QUORV_MouseMove(page_x, page_y, modifiers())
end

local function mouse_button(x, y, button, pressed)
  if not BUTTONS[button] then return end
  local page_x, page_y = to_page(x, y)
  quorvane.QUORV_MouseButton(page_x, page_y, BUTTONS[button], pressed, modifiers())
end
function love.mousepressed(x, y, button) mouse_button(x, y, button, 1) end
function love.mousereleased(x, y, button) mouse_button(x, y, button, 0) end

function love.wheelmoved(dx, dy)
  local page_x, page_y = to_page(love.mouse.getPosition())
  quorvane.QUORV_MouseWheel(page_x, page_y, dx * 40, -dy * 40, modifiers())
end

local function key_event(key, pressed)
  local dom, code = dom_key(key, love.keyboard.isDown("lshift", "rshift"))
  if dom then quorvane.QUORV_KeyEvent(dom, code, pressed, modifiers()) end
end
function love.keypressed(key) key_event(key, 1) end
function love.keyreleased(key) key_event(key, 0) end
function love.textinput(text) quorvane.QUORV_TextInput(text) end

function love.focus(focused) quorvane.QUORV_SetFocus(focused and 1 or 0) end
function love.mousefocus(inside) if not inside then quorvane.QUORV_MouseLeave() end end
