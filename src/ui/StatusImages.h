#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace morvale {

// The main window's picture list `ImageList1`: small vector pictures drawn by the program itself, crisp at
// any size (16 by 16 is the nominal size). The status columns show the pictures of indexes 0 to 18 for the
// kit status codes; the free indexes among them and the indexes from 19 on are the toolbar pictures.
class StatusImages final
{
public:
    enum Index : int {
        Tick = 0,                  // green tick ("Save")
        Cross = 1,                 // red cross (a library gage that is out)
        CancelCross = 2,           // red disc with a white cross ("Cancel")
        CheckOut = 3,              // toolbar: a kit box with a green arrow leaving it
        House = 4,                 // a house (no kit, in the crib and free)
        CheckIn = 5,               // toolbar: a kit box with a blue arrow entering it
        Question = 6,              // blue disc with a white question mark (not in library)
        UsedArrow = 7,             // red disc with a white arrow pointing right (used by another kit)
        Printer = 8,               // toolbar: printer
        MachinePin = 9,            // green tile with a black pin (at the machine)
        Filter = 10,               // toolbar: filter funnel
        Refresh = 11,              // toolbar: two circling arrows
        SettingsCog = 12,          // toolbar: grey cog
        ExitDoor = 13,             // toolbar: open door with an arrow going out
        MachineIncompletePin = 14, // orange tile with a black pin (at the machine, incomplete)
        Wrench = 15,               // blue wrench (calibration)
        CribTray = 16,             // green tray (in the crib)
        CribIncompleteTray = 17,   // orange tray (in the crib, incomplete)
        PermanentGear = 18,        // blue gear (permanent machine gage)
        Substitute = 19,           // toolbar: two arrows in opposite directions
        Picture = 20,              // toolbar: a framed landscape
    };

    static constexpr int Count = 21;
    static constexpr int NominalSize = 16;

    static bool isValid(int index) { return index >= 0 && index < Count; }

    // A scalable icon; a null icon for an index outside the list (a cell with no picture).
    static QIcon icon(int index);

    // The picture rendered at size x size device-independent pixels for the given device pixel ratio.
    // A null pixmap for an index outside the list.
    static QPixmap pixmap(int index, int size = NominalSize, qreal devicePixelRatio = 1.0);

    // Draws the picture into rect (any size; the drawing keeps its square shape, centred). Nothing is drawn
    // for an index outside the list.
    static void paint(QPainter& painter, const QRectF& rect, int index);
};

} // namespace morvale
