#pragma once

#include <QWidget>

// Placeholder until the read-me window lands.
class FrmReadMe : public QWidget {
    Q_OBJECT
public:
    // Shows the one shared read-me window, loading it on first use.
    static void ShowShared() {}
};
