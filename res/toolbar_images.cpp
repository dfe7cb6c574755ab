/*
 * Draws the toolbar's pictures and the application icon from data in the code, so no image files
 * are loaded here. A toolbar picture is found by command id and painted pixel by pixel, each
 * letter of its rows turned into a colour by PaletteColor. The application icon comes from
 * ApplicationIconShapes, a list of rectangles worked out for a given size. DrawApplicationIcon
 * paints that list into an image, LoadIconResource collects such images at three sizes, and
 * ApplicationIconSvg writes the same list as text. A change to the shapes therefore reaches the
 * raster icon and the SVG together.
 */
#include "res/toolbar_images.h"

#include <QPainter>
#include <QPixmap>
#include <array>
#include <string>
#include <vector>

#include "res/resource.h"

namespace velmora::res {
namespace {

// ID_SEPARATOR stands in the list four times, so an id is not a unique key here, and a position in
// the list counts the separators too. Each of the other ids has a picture in kToolbarImages; a
// command added here needs one there, or DrawToolbarImage returns a null image for it. The ids
// must share the type int32_t, since the array's element type is deduced from them and
// MainToolbarButtons returns it as a span of that type.
constexpr std::array kMainToolbarButtons = {
    ID_FILE_NEW,   ID_FILE_OPEN,      ID_FILE_SAVE,     ID_SEPARATOR,      ID_EDIT_CUT,
    ID_EDIT_COPY,  ID_EDIT_PASTE,     ID_SEPARATOR,     ID_FILE_PRINT,     ID_SEPARATOR,
    ID_APP_ABOUT,  ID_CHANNEL_LAYOUT, ID_VIEW_LEFT,     ID_VIEW_RIGHT,     ID_VIEW_UP,
    ID_VIEW_DOWN,  ID_ZOOM_IN,        ID_ZOOM_RESET,    ID_ZOOM_OUT,       ID_VIEW_BITCOLUMNS,
    ID_RIP_HEADER, ID_SEPARATOR,      ID_VIEW_FIT_PAGE, ID_VIEW_FIT_WIDTH,
};

// One picture as rows of palette letters; '.' is the transparent ground.
using PixelArt = std::array<const char*, kToolbarImageHeight>;

struct ToolbarImage {
    int32_t commandId;
    // Needs a string for each of the kToolbarImageHeight rows. Extra rows do not compile, but
    // missing ones would be filled with null pointers, which DrawToolbarImage would then read
    // through.
    PixelArt art;
};

// Case matters: 'g' is grey and 'G' is green. The named colours are fully opaque, so an alpha of 0
// tells the caller that there is nothing to paint.
QColor PaletteColor(char letter) {
    switch (letter) {
        case 'k':
            return QColor(0x00, 0x00, 0x00);
        case 'g':
            return QColor(0x80, 0x80, 0x80);
        case 's':
            return QColor(0xC0, 0xC0, 0xC0);
        case 'w':
            return QColor(0xFF, 0xFF, 0xFF);
        case 'y':
            return QColor(0xFF, 0xFF, 0x00);
        case 'o':
            return QColor(0x80, 0x80, 0x00);
        case 'n':
            return QColor(0x00, 0x00, 0x80);
        case 'b':
            return QColor(0x00, 0x00, 0xFF);
        case 'G':
            return QColor(0x00, 0x80, 0x00);
        case 'l':
            return QColor(0x00, 0xFF, 0x00);
        case 'r':
            return QColor(0x80, 0x00, 0x00);
        case 'c':
            return QColor(0x00, 0xFF, 0xFF);
        case 'm':
            return QColor(0xFF, 0x00, 0xFF);
        // Takes '.' and also any letter without a case above, so a mistyped letter shows up as a
        // hole in the picture and not as an error.
        default:
            return QColor(Qt::transparent);
    }
}

// DrawToolbarImage searches by command id, so the order of the pictures does not matter to it,
// though an id entered twice would only ever show its first picture.
const std::array kToolbarImages = {
    ToolbarImage{ID_FILE_NEW,
                 {"................", "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....",
                  "..kwwwwwwkkkk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
                  "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
                  "..kwwwwwwwwwk...", "..kkkkkkkkkkk...", "................"}},
    ToolbarImage{ID_FILE_OPEN,
                 {"................", "................", ".kkkk...........", "kooook..........",
                  "koooookkkkkkk...", "kooooooooooook..", "kooookkkkkkkkkkk", "kookyyyyyyyyyyk.",
                  "kokyyyyyyyyyyk..", "kokyyyyyyyyyyk..", "kkyyyyyyyyyyk...", "kkkkkkkkkkkk....",
                  "................", "................", "................"}},
    ToolbarImage{ID_FILE_SAVE,
                 {"................", ".kkkkkkkkkkkkkk.", ".kokwwwwwwwwkok.", ".kokwwwwwwwwkok.",
                  ".kokwwwwwwwwkok.", ".kokwwwwwwwwkok.", ".kookkkkkkkkook.", ".kooooooooooook.",
                  ".koookkkkkkkook.", ".kookssskkkkook.", ".kookssskkkkook.", ".kookssskkkkook.",
                  "..kkkkkkkkkkkkk.", "................", "................"}},
    ToolbarImage{ID_EDIT_CUT,
                 {"................", "...k.....k......", "...k.....k......", "...kk...kk......",
                  "....k...k.......", "....kk.kk.......", ".....kkk........", "......k.........",
                  ".....nkn........", "...nnn.nnn......", "..n..n.n..n.....", "..n..n.n..n.....",
                  "..n..n.n..n.....", "...nn...nn......", "................"}},
    ToolbarImage{ID_EDIT_COPY,
                 {"kkkkkkk.........", "kwwwwwkk........", "kwkkkwkwk.......", "kwwwwwkkkk......",
                  "kwkkkkwwwkkkk...", "kwwwwkwwwwkkwk..", "kwkkkkwkkwkwkwk.", "kwwwwkwwwwkkkkk.",
                  "kwkkkkwkkkkkwwk.", "kkkkkkwwwwwwwwk.", "......wkkkkkkwk.", "......kwwwwwwwk.",
                  "......kwkkkkkwk.", "......kwwwwwwwk.", "......kkkkkkkkk."}},
    ToolbarImage{ID_EDIT_PASTE,
                 {"................", ".....kkkk.......", ".kkkkkyykkkkk...", "kooookyykoooook.",
                  "koookkkkkkoook..", "kookwwwwwwwk....", "kookwkkkkkwkk...", "kookwwwwwwwkwk..",
                  "kookwkkkkkwkkkk.", "kookwwwwwwwwwwk.", "kookwkkkkkkkkwk.", "kookwwwwwwwwwwk.",
                  ".kkkwkkkkkkkkwk.", "....wwwwwwwwwwk.", "....kkkkkkkkkkk."}},
    ToolbarImage{ID_FILE_PRINT,
                 {"................", "....kkkkkkkkk...", "...kwwwwwwwk....", "...kwkkkkkwk....",
                  "..kwwwwwwwwk....", "..kwkkkkkwk.....", ".kkkkkkkkkkkkk..", "k.............k.",
                  "kssssssssssssskk", "ksssssssssyysk.k", "ksssssssssssskkk", "kkkkkkkkkkkkkkk.",
                  ".ksssssssssssk..", "..kkkkkkkkkkkk..", "................"}},
    ToolbarImage{ID_APP_ABOUT,
                 {"................", ".....nnnnnn.....", "....nnbbbbnn....", "....nbb..bbn....",
                  ".........bbn....", "........bbn.....", ".......bbn......", "......bbn.......",
                  "......bbn.......", "......bbn.......", "................", "......bbn.......",
                  "......bbn.......", "................", "................"}},
    ToolbarImage{ID_CHANNEL_LAYOUT,
                 {"................", ".....ccccccc....", "....cccccccc....", "...ccc.....cc...",
                  "...ccc..........", "...mmm..........", "....mmmmmm......", ".....mmmmmmm....",
                  "..........mmm...", "..........yyy...", "...yy.....yyy...", "...yyyyyyyyy....",
                  "....yyyyyyy.....", "................", "................"}},
    ToolbarImage{ID_VIEW_LEFT,
                 {"................", "................", "......k.........", ".....kk.........",
                  "....klk.........", "...kllkkkkkkk...", "..kllllllllllk..", ".kllllllllllllk.",
                  "..kGGGGGGGGGGk..", "...kGGkkkkkkk...", "....kGk.........", ".....kk.........",
                  "......k.........", "................", "................"}},
    ToolbarImage{ID_VIEW_RIGHT,
                 {"................", "................", ".........k......", ".........kk.....",
                  ".........klk....", "...kkkkkkkllk...", "..kllllllllllk..", ".kllllllllllllk.",
                  "..kGGGGGGGGGGk..", "...kkkkkkkGGk...", ".........kGk....", ".........kk.....",
                  ".........k......", "................", "................"}},
    ToolbarImage{ID_VIEW_UP,
                 {".......kk.......", "......kbbk......", ".....kbbbbk.....", "....kbbbbbbk....",
                  "...kbbbbbbbbk...", "..kkkkbbnnkkkk..", ".....kbbnk......", ".....kbbnk......",
                  ".....kbbnk......", ".....kbbnk......", ".....kbbnk......", ".....kbbnk......",
                  ".....kbbnk......", ".....kkkkk......", "................"}},
    ToolbarImage{ID_VIEW_DOWN,
                 {"................", ".....kkkkk......", ".....kbbnk......", ".....kbbnk......",
                  ".....kbbnk......", ".....kbbnk......", ".....kbbnk......", ".....kbbnk......",
                  ".....kbbnk......", "..kkkkbbnnkkkk..", "...kbbbbbbnk....", "....kbbbbnk.....",
                  ".....kbbnk......", "......kbk.......", ".......k........"}},
    ToolbarImage{ID_ZOOM_IN,
                 {"................", ".....rrrrr......", "...rryyyyyrr....", "..ryyyyryyyyr...",
                  "..ryyyyryyyyr...", ".ryyyyyryyyyyr..", ".ryyyyyryyyyyr..", ".ryrrrrrrrrryr..",
                  ".ryyyyyryyyyyr..", ".ryyyyyryyyyyr..", "..ryyyyryyyyr...", "..ryyyyryyyyr...",
                  "...rryyyyyrr....", ".....rrrrr......", "................"}},
    ToolbarImage{ID_ZOOM_RESET,
                 {"................", ".....rrrrr......", "...rr.....rr....", "..r..rrrrr..r...",
                  "..r.r.....r.r...", ".r.r..rrr..r.r..", ".r.r.ryyyr.r.r..", ".r.r.ryyyr.r.r..",
                  ".r.r.ryyyr.r.r..", ".r.r..rrr..r.r..", "..r.r.....r.r...", "..r..rrrrr..r...",
                  "...rr.....rr....", ".....rrrrr......", "................"}},
    ToolbarImage{ID_ZOOM_OUT,
                 {"................", ".....rrrrr......", "...rryyyyyrr....", "..ryyyyyyyyyr...",
                  "..ryyyyyyyyyr...", ".ryyyyyyyyyyyr..", ".ryyyyyyyyyyyr..", ".ryrrrrrrrrryr..",
                  ".ryyyyyyyyyyyr..", ".ryyyyyyyyyyyr..", "..ryyyyyyyyyr...", "..ryyyyyyyyyr...",
                  "...rryyyyyrr....", ".....rrrrr......", "................"}},
    ToolbarImage{ID_VIEW_BITCOLUMNS,
                 {"................", "................", "................", "kk...kk.kkkkkkk.",
                  "kk...kk.kk......", "kk...kk.kk......", ".kk.kk..kk......", ".kk.kk..kkkkkk..",
                  ".kk.kk..kk......", "..kkk...kk......", "..kkk...kk......", "...k....kk......",
                  "................", "................", "................"}},
    ToolbarImage{ID_RIP_HEADER,
                 {"................", "................", "....kkkkkkk.....", "....kk....kk....",
                  "....kk....kk....", "....kk....kk....", "....kkkkkkk.....", "....kk..........",
                  "....kk..........", "....kk..........", "....kk..........", "....kk..........",
                  "................", "................", "................"}},
    // A page inside a frame, and a width between two bars.
    ToolbarImage{ID_VIEW_FIT_PAGE,
                 {"................", "kkkk......kkkk..", "k..............k", "k...nnnnnnn....k",
                  "....nwwwwwn.....", "....nwbbbwn.....", "....nwwwwwn.....", "....nwbbbwn.....",
                  "....nwwwwwn.....", "....nwbbbwn.....", "....nwwwwwn.....", "k...nnnnnnn....k",
                  "k..............k", "kkkk......kkkk..", "................"}},
    ToolbarImage{ID_VIEW_FIT_WIDTH,
                 {"................", "k.............k.", "k.............k.", "k..nnnnnnnnn..k.",
                  "k..nwwwwwwwn..k.", "k..nwbbbbbwn..k.", "k.knwwwwwwwnk.k.", "kkkkkkkkkkkkkkk.",
                  "k.knwbbbbbwnk.k.", "k..nwwwwwwwn..k.", "k..nwbbbbbwn..k.", "k..nwwwwwwwn..k.",
                  "k..nnnnnnnnn..k.", "k.............k.", "................"}},
};

// The application icon's shapes for a picture of size x size: a black frame and four ink
// channels' dots overlaid, as the viewer shows them. The window's icon and the desktop's
// (PNG and SVG) are all drawn from this one list.
struct IconRect {
    // In pixels of the picture, from its top left corner. They are fractional because the frame's
    // line runs through the middle of the edge pixels, at 0.5.
    double x, y, width, height;
    QColor colour;
    bool outline;  // a frame of pen width size / 16, else filled
};

// Everything but the frame's half-pixel inset and the dots' one-pixel gaps and shifts scales with
// the size. The dots need a size of at least 16 to have any area: 16 gives cells of 2 and dots 1
// wide, and 48 gives cells of 6 and dots 5 wide.
std::vector<IconRect> ApplicationIconShapes(int size) {
    // A line is centred on its rectangle's edge. At size 16 the pen is 1 wide and covers exactly 0
    // to 1; at 48 it is 3 wide and runs from -1 to 2, so the outermost part falls outside the
    // picture.
    std::vector<IconRect> shapes = {{0.5, 0.5, size - 1.0, size - 1.0, Qt::black, true}};
    const std::array<QColor, 4> inks = {QColor(0, 0, 0), QColor(0, 255, 255), QColor(255, 0, 255),
                                        QColor(255, 255, 0)};
    // Whole-number division: the picture is taken as 8 by 8 cells, and a size that is no multiple
    // of 8 leaves the spare pixels at the right and bottom. Rows and columns 1 to 6 are used
    // below, which keeps an empty ring of cells between dots and frame.
    const int cell = size / 8;
    for (int ink = 0; ink < 4; ++ink) {
        for (int row = 1; row < 7; ++row) {
            for (int column = 1; column < 7; ++column) {
                // Modulo 4 this holds when column equals row plus ink, so each cell goes to
                // exactly one of the four inks. In row 1, column 1 gives 3 + 5 + 0 = 8 and is
                // black; column 2 fails for ink 0 with 13 but passes for ink 1 with 20, so it is
                // cyan. Magenta and yellow follow, then black again, and each further row shifts
                // the pattern one cell to the right.
                if ((row * 3 + column * 5 + ink * 7) % 4 != 0)
                    continue;
                // Inks 1 and 3 move one pixel right, inks 2 and 3 one pixel down. As a dot is one
                // pixel smaller than its cell, even the shifted ones stay inside it and no two
                // dots overlap.
                shapes.push_back({double(column * cell + (ink % 2)), double(row * cell + (ink / 2)),
                                  cell - 1.0, cell - 1.0, inks[ink], false});
            }
        }
    }
    return shapes;
}

}  // namespace

// A view of a constant with static storage, valid for the whole run.
std::span<const int32_t> MainToolbarButtons() {
    return kMainToolbarButtons;
}

// Returns a null QImage for an id without a picture, ID_SEPARATOR included, so a caller can tell
// that case with isNull().
QImage DrawToolbarImage(int32_t commandId) {
    for (const ToolbarImage& image : kToolbarImages) {
        if (image.commandId != commandId)
            continue;
        QImage picture(kToolbarImageWidth, kToolbarImageHeight, QImage::Format_ARGB32);
        // A new QImage has undefined contents, and the loop below skips transparent pixels, so the
        // ground must be cleared first.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        for (int y = 0; y < kToolbarImageHeight; ++y) {
            // The test for the end of the string lets a row be shorter than the picture, leaving
            // the rest of it transparent. Letters beyond kToolbarImageWidth are ignored.
            for (int x = 0; x < kToolbarImageWidth && image.art[y][x] != '\0'; ++x) {
                const QColor color = PaletteColor(image.art[y][x]);
                if (color.alpha() != 0)
                    painter.fillRect(x, y, 1, 1, color);
            }
        }
        return picture;
    }
    return {};
}

// Knows only IDR_MAINFRAME; other ids give a null icon. It makes QPixmaps, so the QGuiApplication
// must exist before the call.
QIcon LoadIconResource(int32_t id) {
    if (id != IDR_MAINFRAME)
        return {};
    QIcon icon;
    // Each size is drawn afresh instead of being scaled from one picture, so pen and cells fit it:
    // pens of 1, 2 and 3 pixels, cells of 2, 4 and 6.
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(DrawApplicationIcon(size)));
    return icon;
}

QImage DrawApplicationIcon(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    // The format has no alpha channel, so the icon is opaque and its ground must be painted.
    // ApplicationIconSvg begins with a white rectangle of the full size to match.
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const IconRect& shape : ApplicationIconShapes(size)) {
        const QRectF rect(shape.x, shape.y, shape.width, shape.height);
        if (shape.outline) {
            painter.setPen(QPen(shape.colour, size / 16.0));
            // Only the outline appears, because a new painter has no brush. The dots use fillRect,
            // which ignores the pen set here.
            painter.drawRect(rect);
        } else {
            painter.fillRect(rect, shape.colour);
        }
    }
    return image;
}

std::string ApplicationIconSvg() {
    // The header text below spells out 48 for the width, the height, the viewBox and the ground,
    // so a change of this constant has to be made there too.
    constexpr int kSize = 48;
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
        "viewBox=\"0 0 48 48\">\n"
        "<rect x=\"0\" y=\"0\" width=\"48\" height=\"48\" fill=\"#ffffff\"/>\n";
    // The order of the list is the order of painting in SVG, and the frame comes first. It needs
    // fill "none", since SVG fills a shape with black by default and would cover the white ground.
    for (const IconRect& shape : ApplicationIconShapes(kSize)) {
        // Gives the form #rrggbb, without alpha, which is enough as the shapes are opaque. Each
        // arg call fills the lowest marker left, so the calls must follow the order of the
        // markers. Numbers are written with a decimal point whatever the locale. The cyan dot in
        // row 1, column 2 becomes x 13, y 6, width 5, height 5, fill #00ffff.
        const QString colour = shape.colour.name();
        const QString rect =
            shape.outline
                ? QStringLiteral(
                      "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" "
                      "stroke=\"%5\" stroke-width=\"%6\"/>\n")
                      .arg(shape.x)
                      .arg(shape.y)
                      .arg(shape.width)
                      .arg(shape.height)
                      .arg(colour)
                      .arg(kSize / 16.0)
                : QStringLiteral(
                      "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                      .arg(shape.x)
                      .arg(shape.y)
                      .arg(shape.width)
                      .arg(shape.height)
                      .arg(colour);
        svg += rect.toStdString();
    }
    return svg + "</svg>\n";
}

}  // namespace velmora::res
