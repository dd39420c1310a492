#pragma once
// The per-user settings store of the program (application "Morvane"). Tests point it at a
// file of their own; in Qt's test mode it never reaches the user's own settings.
//
// Whatever sits at the store's name never blocks the program: the store is read only when it
// is a regular file (of at most kMaxSettingsSize bytes), without waiting; anything else (a
// pipe, a device, a folder, a larger file, a name that cannot be looked at such as a loop of
// links) reads as an empty store and is never written through nor replaced. The store is
// written whole, by a rename beside it, so nothing else (no lock file) is opened there.

#include <QSettings>
#include <QString>
#include <memory>

// The largest store read. The program's own holds four numbers; at this bound a store of any
// shape (many keys, many sections, one long value) is read at start-up and written at exit in
// well under a second each.
constexpr qint64 kMaxSettingsSize = 64 * 1024;

// What the store holds now, to read: a copy, whose changes are not saved.
std::unique_ptr<QSettings> fncOpenSettings();

// Uses the ini file `path` as the store; an empty path restores the default store.
void setSettingsFile(const QString& path);

// Reads `section/key` as a number; an absent key, or a value that is not a finite number,
// gives `defaultValue`.
double fncGetSettingNumber(const QString& section, const QString& key, double defaultValue);

// Writes `value` under `section/key` as its decimal text.
void prcSaveSetting(const QString& section, const QString& key, const QString& value);
