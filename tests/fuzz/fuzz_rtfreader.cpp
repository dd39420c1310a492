// libFuzzer target of the rich-text reader: reads the input into a document as the read-me
// window does, then lays it out at the window's width, as showing it would.

#include "frame/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Font warnings about odd scripts would fill the log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    RtfReader::read(bytes, doc);
    // The width of the read-me window's text box.
    doc.setTextWidth(537);
    (void)doc.documentLayout()->documentSize();
    (void)doc.toPlainText();
    return 0;
}
