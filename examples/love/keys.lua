-- LÖVE's key names to DOM KeyboardEvent key and code names: the keys that type no text (text
-- comes from love.textinput), and letters, which shortcuts such as Ctrl+C need.
local named = {
  ["return"] = "Enter", backspace = "Backspace", tab = "Tab", escape = "Escape",
  delete = "Delete", home = "Home", ["end"] = "End", pageup = "PageUp", pagedown = "PageDown",
  left = "ArrowLeft", right = "ArrowRight", up = "ArrowUp", down = "ArrowDown",
}

-- Returns the DOM key and code of a LÖVE key, or nothing for a key the page need not hear.
return function(key, shifted)
  local name = named[key]
  if name then return name, name end
  if key:match("^%l$") then return shifted and key:upper() or key, "Key" .. key:upper() end
end
