-- The LÖVE example's binding pumped long enough for LuaJIT to compile the caller before the page
-- first calls back; quorvane.update() must keep the callback from landing in compiled code.
-- QUORVANE_LOVE_EXAMPLE is the example's directory.
package.path = os.getenv("QUORVANE_LOVE_EXAMPLE") .. "/?.lua;" .. package.path
local ffi = require("ffi")
local quorvane = require("quorvane")

local PAGE = "data:text/html,<body style='background: rgb(0, 90, 0)'>"
local QUIET_UPDATES = 1000 -- far beyond LuaJIT's hot-spot threshold, without a browser
local updates, frames = 0, 0
local on_frame = ffi.cast("QUORV_FrameCallback", function() frames = frames + 1 end)

function love.load()
  quorvane.QUORV_SetFrameCallback(on_frame, nil)
end

function love.update()
  updates = updates + 1
  if updates == QUIET_UPDATES then quorvane.QUORV_Initialize(PAGE, nil, 64, 48) end
  quorvane.update()
  if frames > 0 then
    print("frame after " .. updates .. " updates")
    love.event.quit()
  end
end

function love.quit()
  quorvane.QUORV_Shutdown()
end
