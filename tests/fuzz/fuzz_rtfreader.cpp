// libFuzzer target of the rich-text reader: reads the input into a document as the read-me
// window does, as rich text and as plain text, then lays each out at the window's width, as
// showing it would.

#include "FuzzHeap.h"
#include "services/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication* g_app = nullptr;

void layOut(QTextDocument& doc)
{
    // The width of the read-me window's text box.
    doc.setTextWidth(537);
    (void)doc.documentLayout()->documentSize();
    (void)doc.toPlainText();
}

void readAndLayOut(const QByteArray& bytes)
{
    QTextDocument doc;
    RtfReader::read(bytes, doc);
    layOut(doc);
    QTextDocument plain;
    RtfReader::readPlain(bytes, plain);
    layOut(plain);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Font warnings about odd scripts would fill the log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_app = new QGuiApplication(*argc, *argv);
    // The application goes before the library's own statics at exit, as in the program, where
    // it ends with main(): the font cache then releases its engines and their fontconfig
    // patterns. Statics made later than this handler go before it, so a first document warms
    // up the font machinery (sizes, bold, italic, a character of another script that needs a
    // fallback font) before the handler is registered.
    readAndLayOut(QByteArrayLiteral("{\\rtf1\\ansi \\fs20 a\\b b\\i c\\fs48 d\\u1575?\\u20013?\\'8d\\par}"));
    std::atexit([] {
        delete g_app;
        g_app = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readAndLayOut(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    // The program runs an event loop, and so does this target between inputs: the font cache
    // trims engines of sizes no longer in use on a timer.
    QCoreApplication::processEvents();
    reportHeapInUse("fuzz_rtfreader");
    return 0;
}
