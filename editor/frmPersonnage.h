#pragma once

#include <QWidget>

// Placeholder until the editor window lands.
class frmPersonnage : public QWidget {
    Q_OBJECT
public:
    explicit frmPersonnage(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("frmPersonnage"); }
    // "New PJ": creates a new editor as a child window of the main window, stores it in
    // gfrmPerso and shows it.
    static frmPersonnage* NewPJ() { return nullptr; }
};
