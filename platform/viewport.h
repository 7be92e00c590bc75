// The picture's rectangle within the drawable, shared by every platform: the 4:3 picture boxed and centred.
#pragma once

// The rectangle, in pixels of a drawable, of the largest picture of the given proportions that fits it, centred:
// bars left and right in a wider drawable, above and below in a taller one. Empty (all zero) when the drawable or
// the picture is.
void PlatFitPicture(int drawableWidth, int drawableHeight, int pictureWidth, int pictureHeight, int* x, int* y,
                    int* width, int* height);
