// The view's scale for the window's own pixel density.
#pragma once

// A scale at which a view `width` screen coordinates wide gets frames exactly `pixels` wide, by
// the rule of quorvane.h: (int)((float)width * (float)scale). The plain ratio can fall a float
// step short of it (86 pixels over 69 gives frames of 85), and each frame would then be stretched
// over one pixel more. 1 for an empty window.
double WindowScale(int width, int pixels);
