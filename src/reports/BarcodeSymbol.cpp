#include "reports/BarcodeSymbol.h"

#include <zint.h>

#include <memory>

namespace morvale {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

int zintSymbology(ReportElement::Symbology symbology)
{
    switch (symbology) {
    case ReportElement::Symbology::Code128: return BARCODE_CODE128;
    case ReportElement::Symbology::QrCode: return BARCODE_QRCODE;
    case ReportElement::Symbology::DataMatrix: return BARCODE_DATAMATRIX;
    }
    return BARCODE_CODE128;
}

QString quoted(const QString& value)
{
    constexpr int kShown = 40;
    return QLatin1Char('"') + (value.size() > kShown ? value.left(kShown) + QChar(0x2026) : value) + QLatin1Char('"');
}

// The first character beyond ASCII, or an empty text.
QString firstBeyondAscii(const QString& value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char32_t c = value.at(i).isHighSurrogate() && i + 1 < value.size()
                               ? QChar::surrogateToUcs4(value.at(i), value.at(i + 1))
                               : value.at(i).unicode();
        if (c > 0x7f)
            return QString::fromUcs4(&c, 1);
    }
    return {};
}

// libzint's own message without its number ("Error 204: ").
QString libraryText(const char* errtxt)
{
    const QString text = QString::fromUtf8(errtxt);
    const qsizetype colon = text.indexOf(QLatin1String(": "));
    return colon >= 0 ? text.mid(colon + 2) : text;
}

} // namespace

BarcodeSymbol BarcodeSymbol::encode(ReportElement::Symbology symbology, const QString& value)
{
    BarcodeSymbol result;
    result.m_symbology = symbology;
    result.m_value = value;
    const QString name = symbologyCaption(symbology);
    if (value.isEmpty()) {
        result.m_problem = QStringLiteral("an empty value cannot be a %1").arg(name);
        return result;
    }
    if (symbology == ReportElement::Symbology::Code128) {
        // A Code 128 marks the characters of Latin-1 beyond ASCII with a shift (FNC4) that many scanners ignore,
        // reading "ö" as "v": such a code would scan as another value. So it holds ASCII only.
        const QString beyond = firstBeyondAscii(value);
        if (!beyond.isEmpty()) {
            result.m_problem = QStringLiteral("%1 cannot be a Code 128: a Code 128 holds only the letters A to Z, "
                                              "digits, blanks and the signs of a keyboard (ASCII), and \"%2\" is not "
                                              "one of them; a QR Code or Data Matrix can hold it")
                                   .arg(quoted(value), beyond);
            return result;
        }
    }

    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.m_problem = QStringLiteral("%1 cannot be a %2: there is not enough memory").arg(quoted(value), name);
        return result;
    }
    symbol->symbology = zintSymbology(symbology);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the value under the code is the report's own text
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray data = value.toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    // Warnings (an ECI marker added, an option adjusted) still give a whole, correct code.
    if (status >= ZINT_ERROR || symbol->vector == nullptr) {
        switch (status) {
        case ZINT_ERROR_TOO_LONG:
            result.m_problem = symbology == ReportElement::Symbology::Code128
                                   ? QStringLiteral("%1 is too long for a Code 128 (%2 characters); a QR Code or "
                                                    "Data Matrix holds more")
                                         .arg(quoted(value))
                                         .arg(value.size())
                                   : QStringLiteral("%1 is too long for a %2 (%3 characters)")
                                         .arg(quoted(value), name)
                                         .arg(value.size());
            break;
        default:
            result.m_problem =
                QStringLiteral("%1 cannot be a %2: %3").arg(quoted(value), name, libraryText(symbol->errtxt));
            break;
        }
        return result;
    }
    for (const zint_vector_rect* r = symbol->vector->rectangles; r != nullptr; r = r->next) {
        // Colour -1 is the foreground; the three symbologies draw nothing else.
        if (r->colour == -1)
            result.m_rectangles.append(QRectF(r->x, r->y, r->width, r->height));
    }
    result.m_size = QSizeF(symbol->vector->width, symbol->vector->height);
    return result;
}

} // namespace morvale
