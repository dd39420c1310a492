/*
 * Turns the outcomes that SheetSave reports into the French texts the sheet window shows.
 * fncFailure picks one reason per failure: a folder that changed between two looks comes before
 * any error number, then an entry in the way is named by its kind through thing, and otherwise
 * fncErrorReason turns the error number into a phrase. The folder steps return their own sentence,
 * while Check, Write and Replace share one message about the page file. Each failure text carries
 * kNotSaved, at its end except for the lock timeout.
 */
#include "sheet/SaveMessages.h"

#include "refdata/RegularFile.h"
#include "refdata/Report.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace SaveMessages {

namespace {

using SheetSave::Entry;

// What sits at a name, as a message names it.
QString thing(Entry entry)
{
    // Each kind is handed to fncWhatIsThere as the stat type bit it stands for; File and None both
    // fall through to the regular-file bit after the switch.
    switch (entry) {
    case Entry::Folder: return fncWhatIsThere(S_IFDIR);
    case Entry::Link: return fncWhatIsThere(S_IFLNK);
    case Entry::Fifo: return fncWhatIsThere(S_IFIFO);
    // fncEntryKind gives Device for character and block devices alike, so both are named as a
    // character device.
    case Entry::Device: return fncWhatIsThere(S_IFCHR);
    case Entry::Socket: return fncWhatIsThere(S_IFSOCK);
    case Entry::File:
    case Entry::None: break;
    }
    return fncWhatIsThere(S_IFREG);
}

} // namespace

// The quoted name is fault.shown, where hidden characters already appear as <U+XXXX>, so it can be
// read even when the name holds invisible characters.
QString fncNameRefusal(const SheetSave::NameFault& fault)
{
    using SheetSave::NameFault;
    QString why;
    switch (fault.kind) {
    case NameFault::Slash: why = QStringLiteral("il contient une barre oblique (/)"); break;
    case NameFault::Backslash: why = QStringLiteral("il contient une barre oblique inverse (\\)"); break;
    case NameFault::Control:
        // fncCodePoint writes at least four upper-case hex digits, so a tab shows as U+0009.
        why = QStringLiteral("il contient un caractère de contrôle (%1)").arg(SheetSave::fncCodePoint(fault.character));
        break;
    case NameFault::Hidden:
        why = QStringLiteral("il contient un caractère invisible ou de mise en forme (%1)")
                  .arg(SheetSave::fncCodePoint(fault.character));
        break;
    case NameFault::OnlyDotsAndBlanks:
        why = QStringLiteral("il n'est fait que de points ou de blancs, et ses fichiers seraient cachés ou "
                             "sans nom visible");
        break;
    }
    return QStringLiteral("Le nom « %1 » ne peut pas nommer les fichiers de la feuille : %2.\n"
                          "Corrigez le nom du personnage, puis visualisez-le à nouveau.")
        .arg(fault.shown, why);
}

QString fncFailure(const SheetSave::Failure& f)
{
    using SheetSave::Step;
    const QString folder = SheetSave::kFolder + u'/';
    // What sits at the name, or the folder itself, changed between two looks: whatever the
    // error says, it was about something that is no longer there.
    const QString changed = QStringLiteral("le dossier %1 a changé pendant la sauvegarde").arg(folder);
    switch (f.step) {
    case Step::MakeFolder:
    case Step::OpenFolder: {
        // The order matters: a change since the first look wins, then an empty name means the
        // error number is the reason. A link here is one that leads to no folder, because
        // insteadOfFolder counts a link to a folder as a change.
        const QString why = f.changed                     ? changed
                            : f.inTheWay == Entry::None ? fncErrorReason(f.error)
                            : f.inTheWay == Entry::Link
                                ? QStringLiteral("un lien symbolique qui ne mène à aucun dossier se trouve là où un "
                                                 "dossier devrait être")
                                : thing(f.inTheWay) + QStringLiteral(" se trouve là où un dossier devrait être");
        return (f.step == Step::MakeFolder ? QStringLiteral("Impossible de créer le dossier %1 : %2.\n")
                                           : QStringLiteral("Impossible d'ouvrir le dossier %1 : %2.\n"))
                   .arg(folder, why)
            + kNotSaved;
    }
    case Step::Lock:
        // lock returns EWOULDBLOCK only once its wait ran past the timeout, so the text asks for a
        // retry after kNotSaved instead of giving a system reason.
        if (f.error == EWOULDBLOCK)
            return QStringLiteral("Une autre sauvegarde est en cours dans le dossier %1 et ne s'est pas terminée "
                                  "à temps.\n%2 Réessayez dans un instant.")
                .arg(folder, kNotSaved);
        return QStringLiteral("Impossible de réserver le dossier %1 pour la sauvegarde : %2.\n")
                   .arg(folder, f.changed ? changed : fncErrorReason(f.error))
            + kNotSaved;
    case Step::WorkFolder:
        return QStringLiteral("Impossible d'écrire dans le dossier %1 : %2.\n")
                   .arg(folder, f.changed ? changed : fncErrorReason(f.error))
            + kNotSaved;
    case Step::Check:
    case Step::Write:
    case Step::Replace: break;
    }
    // The shown page falls back to the failure's path when it carries no page name.
    const QString page = f.page.isEmpty() ? f.path : f.page;
    const QString why = f.changed                     ? changed
                        : f.inTheWay == Entry::None ? fncErrorReason(f.error)
                        : f.path == page            ? thing(f.inTheWay) + QStringLiteral(" porte ce nom")
                                                    : thing(f.inTheWay) + QStringLiteral(" porte le nom ") + f.path;
    return QStringLiteral("Impossible d'enregistrer le fichier %1 : %2.\n").arg(page, why) + kNotSaved;
}

QString fncKept(const QStringList& folders)
{
    // A few names, then how many more: a folder full of leftovers costs one short box.
    QString list;
    // At most three folders are listed by name. For five folders, three names are followed by a
    // line counting the 2 others through fncCountText.
    for (const QString& folder : folders.mid(0, 3))
        list += folder + QStringLiteral("/\n");
    if (folders.size() > 3)
        list += QStringLiteral("(et %1 autres)\n").arg(fncCountText(folders.size() - 3));
    // With a single folder, the sentence and the closing pronoun are singular. The no-break spaces
    // keep the guillemets on the same line as the file names.
    const bool one = folders.size() == 1;
    return QStringLiteral("%1 :\n%2\nDans %3, «\u00a0ancien.bmp\u00a0» est la page de devant (recto) et "
                          "«\u00a0ancien_verso.bmp\u00a0» la page de derrière (verso). Récupérez ce qu'il vous faut, "
                          "puis supprimez %3.")
        .arg(one ? QStringLiteral("Une page précédente n'a pas pu être remise à sa place. Elle est gardée dans le "
                                  "dossier")
                 : QStringLiteral("Des pages précédentes n'ont pas pu être remises à leur place. Elles sont gardées "
                                  "dans les dossiers"),
             list, one ? QStringLiteral("ce dossier") : QStringLiteral("ces dossiers"));
}

QString fncErrorReason(int error)
{
    switch (error) {
    // No block and no inode left both say ENOSPC.
    case ENOSPC: return QStringLiteral("le disque est plein");
    case EDQUOT: return QStringLiteral("votre quota d'espace disque est atteint");
    case EFBIG: return QStringLiteral("le fichier dépasserait la taille permise");
    case EACCES:
    case EPERM: return QStringLiteral("permission refusée, vous n'avez pas le droit d'écrire à cet endroit");
    case EROFS: return QStringLiteral("le disque est en lecture seule");
    case ENAMETOOLONG: return QStringLiteral("le nom du fichier est trop long");
    // Both numbers mean a folder sits where a file was to go, for example a rename onto a
    // non-empty folder.
    case EISDIR:
    case ENOTEMPTY: return QStringLiteral("un dossier porte ce nom");
    case ENOTDIR: return QStringLiteral("un fichier se trouve là où un dossier devrait être");
    case EEXIST: return QStringLiteral("un fichier de ce nom existe déjà");
    case ENOENT: return QStringLiteral("le dossier n'existe pas ou plus");
    case EIO: return QStringLiteral("erreur de lecture ou d'écriture sur le disque");
    case ELOOP: return QStringLiteral("trop de liens symboliques s'enchaînent");
    case EMFILE:
    case ENFILE: return QStringLiteral("trop de fichiers sont ouverts");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("le fichier est en cours d'utilisation");
    // Any other number keeps the system's own text, decoded from the local encoding, together with
    // the number so that it can be looked up.
    default:
        return QStringLiteral("le système signale « %1 » (erreur %2)")
            .arg(QString::fromLocal8Bit(std::strerror(error)))
            .arg(error);
    }
}

} // namespace SaveMessages
