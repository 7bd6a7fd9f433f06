// What the library's other parts ask of its page audio.
#pragma once

namespace quorvane {

// QUORV_SetOption("audio-format", text): true when `text` names a format (see sound_format.h);
// the mix is then made at it from now on, and what was not mixed yet is dropped.
bool SetSoundFormat(const char* text);

}  // namespace quorvane
