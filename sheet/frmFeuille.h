#pragma once

#include <QWidget>

// Placeholder until the sheet window lands.
class frmFeuille : public QWidget {
    Q_OBJECT
public:
    explicit frmFeuille(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("frmFeuille"); }
};
