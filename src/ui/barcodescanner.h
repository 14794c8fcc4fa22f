// The bar-code scanner of the authorization dialog: a reader on a serial port that sends each
// code followed by a carriage return. It stays closed until a program activates it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QStringList>
#include <QTimer>

namespace tresvia {

// Cuts the bytes a scanner sends into codes at the end character. A partial code that waits
// longer than the timeout for the rest is dropped, so line noise never prefixes the next scan.
class ScanAssembler {
public:
    explicit ScanAssembler(char endCharacter = '\r') : endCharacter_(endCharacter) {}
    // The codes these bytes complete, trimmed; empty codes are skipped.
    QStringList feed(const QByteArray& bytes);
    bool hasPartial() const { return !partial_.isEmpty(); }
    void dropPartial() { partial_.clear(); }

private:
    char endCharacter_;
    QByteArray partial_;
};

class BarcodeScanner : public QObject {
    Q_OBJECT
public:
    // Serial port 1 at 9600 baud, 8 data bits, no parity, 1 stop bit, codes ending in CR.
    static constexpr const char* kDefaultPort = "ttyS0";
    static constexpr qint32 kBaudRate = 9600;
    static constexpr char kEndCharacter = '\r';
    static constexpr int kTimeoutMs = 50;

    explicit BarcodeScanner(QObject* parent = nullptr);

    // A name such as ttyUSB0 or a device path; takes effect at the next activation.
    void setPortName(const QString& portName) { port_.setPortName(portName); }
    QString portName() const { return port_.portName(); }

    // Opens or closes the port. False, with errorString() telling why, when it cannot be opened.
    bool setActive(bool active);
    bool isActive() const { return port_.isOpen(); }
    QString errorString() const { return port_.errorString(); }

signals:
    void scanned(const QString& code);

private:
    void readAvailable();

    QSerialPort port_;
    ScanAssembler assembler_{kEndCharacter};
    QTimer partialTimeout_;
};

}  // namespace tresvia
