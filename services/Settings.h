#pragma once
// The per-user settings store of the program (application "Morvane"). Tests point it at a
// file of their own; in Qt's test mode it never reaches the user's own settings.

#include <QSettings>
#include <QString>
#include <memory>

std::unique_ptr<QSettings> fncOpenSettings();

// Uses the ini file `path` as the store; an empty path restores the default store.
void setSettingsFile(const QString& path);

// Reads `section/key` as a number; an absent key, or a value that is not a finite number,
// gives `defaultValue`.
double fncGetSettingNumber(const QString& section, const QString& key, double defaultValue);

// Writes `value` under `section/key` as its decimal text.
void prcSaveSetting(const QString& section, const QString& key, const QString& value);
