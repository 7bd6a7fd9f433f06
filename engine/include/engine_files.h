// A page's file chooser: <input type=file> raises kFileChooser (engine_page.h) to the view's
// event handler, and the page waits for the answer given here. See file_chooser.h for when a
// chooser is cancelled without one.
#pragma once

#include <string>
#include <vector>

#include "engine_views.h"

namespace engine {

// Gives `view`'s waiting file chooser `paths` (absolute, or relative to the working directory;
// only the first when the page asked for one file); an empty list cancels it. Nothing happens
// when the view has none waiting, or for an id that names no view.
void AnswerFileChooser(ViewId view, const std::vector<std::string>& paths);

}  // namespace engine
