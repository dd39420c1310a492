#pragma once

#include <QWidget>

// Placeholder until the editor window lands.
class frmPersonnage : public QWidget {
    Q_OBJECT
public:
    explicit frmPersonnage(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("frmPersonnage"); }
};
