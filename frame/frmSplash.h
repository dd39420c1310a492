#pragma once
// The splash window shown while the reference data loads; loaded afresh with its Close button
// visible, it is also the modal About box.

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    // Creates and loads the window (Form_Load sets the version label).
    explicit frmSplash(QWidget* parent = nullptr);

    // "Version 1.1.0".
    static QString fncVersionText();

    // Shows a freshly loaded window as the modal About box and returns when it is closed.
    static void ShowAbout(QWidget* parent);

    // Centres the window on the screen of `reference` (or the primary screen).
    void prcCentre(QWidget* reference = nullptr);

    QFrame* fraMainFrame = nullptr;
    QLabel* picLogo = nullptr;
    QLabel* lblCompanyProduct = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblLicenseTo = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCompany = nullptr;
    QLineEdit* Text2 = nullptr;
    QLabel* lblWarning = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdClose = nullptr;

    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 1;
    static constexpr int kVersionRevision = 0;

private:
    void Form_Load();
    void cmdClose_Click();
};
