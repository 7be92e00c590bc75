// The picture's rectangle within the drawable, shared by every platform: the 4:3 picture boxed and centred.
#include "platform/viewport.h"

void PlatFitPicture(int drawableWidth, int drawableHeight, int pictureWidth, int pictureHeight, int* x, int* y,
                    int* width, int* height)
{
    *x = *y = *width = *height = 0;
    if (drawableWidth <= 0 || drawableHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return;
    // Products of two sizes may pass the range of an int.
    long long across = drawableWidth;
    long long up = drawableHeight;
    if (across * pictureHeight > up * pictureWidth) {
        // Wider than the picture: full height, bars left and right.
        *height = drawableHeight;
        *width = static_cast<int>(up * pictureWidth / pictureHeight);
        *x = (drawableWidth - *width) / 2;
    } else {
        *width = drawableWidth;
        *height = static_cast<int>(across * pictureHeight / pictureWidth);
        *y = (drawableHeight - *height) / 2;
    }
}
