-- libQuorvane through LuaJIT's FFI: the declarations this game uses (from quorvane.h) and the
-- library, loaded from $QUORVANE_LIBRARY, from beside the game or from the loader's search path.
local ffi = require("ffi")

ffi.cdef([[
enum { QUORV_MOD_SHIFT = 1, QUORV_MOD_CONTROL = 2, QUORV_MOD_ALT = 4, QUORV_MOD_META = 8 };
enum { QUORV_EVENT_TITLE_CHANGED = 5, QUORV_EVENT_FOCUS_EDITABLE = 6 };

typedef void (*QUORV_PaintCallback)(const void* rgba);
typedef struct QUORV_Frame {
  const uint8_t* pixels;
  int32_t width, height, stride;
  int32_t dirty_x, dirty_y, dirty_width, dirty_height;
  int32_t premultiplied;
} QUORV_Frame;
typedef void (*QUORV_FrameCallback)(const QUORV_Frame* frame, void* user);
typedef void (*QUORV_EventCallback)(int32_t event, int64_t value, const char* text, void* user);
typedef void (*QUORV_QueryCallback)(int64_t query, const char* request, int32_t persistent,
                                    void* user);

int32_t QUORV_Initialize(const char* url, QUORV_PaintCallback paint, int32_t width, int32_t height);
void QUORV_Shutdown(void);
void QUORV_Update(void);
void QUORV_SetFrameCallback(QUORV_FrameCallback callback, void* user);
void QUORV_SetEventCallback(QUORV_EventCallback callback, void* user);
void QUORV_SetQueryCallback(QUORV_QueryCallback callback, void* user);
void QUORV_QuerySuccess(int64_t query, const char* response);
void QUORV_QueryFailure(int64_t query, int32_t error_code, const char* error_message);
void QUORV_MouseMove(int32_t x, int32_t y, uint32_t modifiers);
void QUORV_MouseButton(int32_t x, int32_t y, int32_t button, int32_t pressed, uint32_t modifiers);
void QUORV_MouseWheel(int32_t x, int32_t y, double delta_x, double delta_y, uint32_t modifiers);
void QUORV_MouseLeave(void);
void QUORV_KeyEvent(const char* key, const char* code, int32_t pressed, uint32_t modifiers);
void QUORV_TextInput(const char* text);
void QUORV_SetFocus(int32_t focused);
void QUORV_SetBackgroundColor(uint32_t rgba);

int32_t QUORV_MainView(void);
int32_t QUORV_CreateView(const char* url, int32_t width, int32_t height);
void QUORV_ViewMouseMove(int32_t view, int32_t x, int32_t y, uint32_t modifiers);
void QUORV_ViewMouseButton(int32_t view, int32_t x, int32_t y, int32_t button, int32_t pressed, uint32_t modifiers);
void QUORV_ViewMouseWheel(int32_t view, int32_t x, int32_t y, double delta_x, double delta_y, uint32_t modifiers);
void QUORV_ViewMouseLeave(int32_t view);
void QUORV_ViewSetFrameCallback(int32_t view, QUORV_FrameCallback callback, void* user);
]])

local function load()
  local candidates = {os.getenv("QUORVANE_LIBRARY"),
                      love.filesystem.getSource() .. "/libQuorvane.so", "Quorvane"}
  local errors = {}
  for _, name in ipairs(candidates) do
    local ok, library = pcall(ffi.load, name)
    if ok then return library end
    errors[#errors + 1] = library
  end
  error("cannot load libQuorvane:\n  " .. table.concat(errors, "\n  "))
end

local library = load()

-- QUORV_Update runs the host's callbacks: C calls back into Lua from inside it. LuaJIT refuses
-- that when compiled code made the C call (the callback fails with "bad callback"), and a call
-- made every frame soon gets compiled. Calling it only from here, a function kept out of the
-- compiler, makes the call from the interpreter every time; the callbacks themselves and the
-- rest of the game still compile.
local function update()
  library.QUORV_Update()
end
jit.off(update)

-- The library's functions and the enum values above (quorvane.QUORV_MOD_SHIFT), and update().
return setmetatable({update = update}, {__index = library})
