#include "ui/barcodescanner.h"

namespace tresvia {

QStringList ScanAssembler::feed(const QByteArray& bytes)
{
    QStringList codes;
    for (char byte : bytes) {
        if (byte != endCharacter_) {
            partial_ += byte;
            continue;
        }
        // Scanners send plain ASCII; Latin-1 keeps any other byte as one character.
        const QString code = QString::fromLatin1(partial_).trimmed();
        partial_.clear();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

BarcodeScanner::BarcodeScanner(QObject* parent) : QObject(parent), port_(this)
{
    port_.setPortName(QString::fromLatin1(kDefaultPort));
    partialTimeout_.setSingleShot(true);
    partialTimeout_.setInterval(kTimeoutMs);
    connect(&partialTimeout_, &QTimer::timeout, this, [this] { assembler_.dropPartial(); });
    connect(&port_, &QSerialPort::readyRead, this, &BarcodeScanner::readAvailable);
}

bool BarcodeScanner::setActive(bool active)
{
    if (active == isActive())
        return true;
    assembler_.dropPartial();
    if (!active) {
        port_.close();
        return true;
    }
    if (!port_.open(QIODevice::ReadOnly))
        return false;
    const bool configured = port_.setBaudRate(kBaudRate) && port_.setDataBits(QSerialPort::Data8) &&
                            port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                            port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        port_.close();
        return false;
    }
    return true;
}

void BarcodeScanner::readAvailable()
{
    for (const QString& code : assembler_.feed(port_.readAll()))
        emit scanned(code);
    if (assembler_.hasPartial())
        partialTimeout_.start();
    else
        partialTimeout_.stop();
}

}  // namespace tresvia
