// What the tools accept as a page: a URL, or the path of a file to show.
#pragma once

#include <string>

// A path to an existing, readable file becomes a file:// URL of its absolute path; anything else
// is taken as a URL as it stands.
std::string PageAddress(const std::string& target);
