#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

// What a user would see wrong in a window, one line per fault:
// - a visible control's caption wider or taller than the room its control
//   gives it (a check box's or radio button's indicator counted in);
// - two visible sibling controls that overlap;
// - a button that shows neither text nor a picture;
// - a control that lies partly outside its parent;
// - a control in a group box that lies on the group's title;
// - a tab page, shown or not, whose controls leave an empty band above or
//   between them.
// Controls are named by their object names. A pair of siblings that the
// window places one over the other on purpose is listed in allowedOverlaps
// as "first+second" (either order), or as "name+*" for a control that lies
// under all its siblings (a background picture).
QStringList LayoutFaults(QWidget* window, const QSet<QString>& allowedOverlaps = {});
