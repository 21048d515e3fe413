# Precompiled headers: the Qt, standard and test-framework headers that nearly
# every source of a library or test program parses. Parsing them is most of a
# sanitizer build's compile time, so each set is compiled once and shared by
# every target with the same flags (REUSE_FROM). Only system headers go here:
# our own headers change too often, and the layers are checked on the sources'
# own includes.

set(VELTO_PCH_STD <algorithm> <cstdint> <cstring> <deque> <functional> <map> <memory> <string> <utility> <vector>)

set(VELTO_PCH_CORE ${VELTO_PCH_STD}
  <QByteArray> <QColor> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QFont> <QGuiApplication> <QHash>
  <QImage> <QObject> <QPainter> <QPixmap> <QPointer> <QRect> <QString> <QStringList> <QThread> <QTimer>
  <QVariant>)

set(VELTO_PCH_WIDGETS ${VELTO_PCH_CORE}
  <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QComboBox> <QEvent> <QFontMetrics> <QGroupBox>
  <QKeyEvent> <QLabel> <QLineEdit> <QMainWindow> <QMenu> <QMenuBar> <QMouseEvent> <QPushButton>
  <QRadioButton> <QScrollArea> <QScrollBar> <QStyle> <QToolButton> <QWidget>)

set(VELTO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
