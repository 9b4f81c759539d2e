/* Prints the number of rectangles of a window's bounding shape (X Shape
 * extension), or 0 when the window has no shape of its own.
 * Usage: xshape_rects WINDOW-ID */
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "cannot open display\n");
        return 2;
    }
    int eventBase, errorBase;
    if (!XShapeQueryExtension(d, &eventBase, &errorBase)) {
        fprintf(stderr, "no shape extension\n");
        return 2;
    }
    Window w = (Window)strtoul(argv[1], NULL, 0);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, w, ShapeBounding, &count, &ordering);
    int bShaped = 0, cShaped = 0, xbs, ybs, xcs, ycs;
    unsigned wbs, hbs, wcs, hcs;
    XShapeQueryExtents(d, w, &bShaped, &xbs, &ybs, &wbs, &hbs, &cShaped, &xcs, &ycs, &wcs, &hcs);
    printf("%d\n", bShaped ? count : 0);
    if (rects)
        XFree(rects);
    XCloseDisplay(d);
    return 0;
}
