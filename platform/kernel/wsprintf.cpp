// wsprintfW: the platform's small printf for WCHAR buffers. Conversions %s (a WCHAR
// string), %c, %d, %i, %u, %x, %X and %%, with flags '-', '0', '#', a width and a
// precision; 'l' and 'h' size prefixes are accepted. Output stops at 1023 units plus the
// terminator, whatever the arguments, so a 1024-unit buffer can never overflow.
#include <windows.h>

#include <cstdarg>

namespace {

constexpr int kMaxUnits = 1024;  // including the terminator

// Units past the 1023rd are dropped silently, so callers need no length checks of their own. The
// count returned is what was stored, not what the full text would have needed.
class Output {
public:
    explicit Output(LPWSTR buffer) : buffer_(buffer) {}
    void Put(WCHAR unit)
    {
        if (count_ < kMaxUnits - 1)
            buffer_[count_++] = unit;
    }
    // A zero or negative n writes nothing, so PutField can pass a padding below zero when the
    // field is already wider than asked.
    void Repeat(WCHAR unit, int n)
    {
        for (int i = 0; i < n; ++i)
            Put(unit);
    }
    int Finish()
    {
        // count_ is at most 1023 here, so the terminator still lands inside a 1024-unit buffer.
        buffer_[count_] = 0;
        return count_;
    }

private:
    LPWSTR buffer_;
    int count_ = 0;
};

struct FieldFormat {
    bool left = false;       // '-'
    bool zero = false;       // '0'
    bool alternate = false;  // '#'
    int width = 0;
    int precision = -1;  // none
};

// Advances p past the digits. Without any it returns 0, so "%.d" means precision 0, not no
// precision.
int ParseNumber(LPCWSTR& p)
{
    int n = 0;
    while (*p >= u'0' && *p <= u'9') {
        // Once n reaches 1024 further digits are skipped but not added: 99999 stops at 9999, and n
        // cannot overflow.
        if (n < kMaxUnits)  // anything wider than the buffer is as good as infinite
            n = n * 10 + (*p - u'0');
        ++p;
    }
    return n;
}

// Lays out sign/prefix, zero padding and digits within the width.
void PutField(Output& out, const FieldFormat& field, const char* prefix, const WCHAR* body, int bodyLength)
{
    int prefixLength = 0;
    while (prefix[prefixLength])
        ++prefixLength;
    // A precision sets the least number of digits and switches the '0' flag off, as '-' does. The
    // zeros go between prefix and digits: for -42, "%.5d" gives -00042 and "%08d" gives -0000042.
    int zeros = 0;
    if (field.precision > bodyLength)
        zeros = field.precision - bodyLength;
    else if (field.zero && !field.left && field.precision < 0 && field.width > prefixLength + bodyLength)
        zeros = field.width - prefixLength - bodyLength;
    int padding = field.width - prefixLength - zeros - bodyLength;
    if (!field.left)
        out.Repeat(u' ', padding);
    for (int i = 0; i < prefixLength; ++i)
        out.Put(static_cast<WCHAR>(prefix[i]));
    out.Repeat(u'0', zeros);
    for (int i = 0; i < bodyLength; ++i)
        out.Put(body[i]);
    if (field.left)
        out.Repeat(u' ', padding);
}

void PutNumber(Output& out, const FieldFormat& field, unsigned long long value, bool negative, unsigned base,
               bool upper)
{
    WCHAR digits[32];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Precision 0 with the value 0 prints no digits, as in C.
    if (value != 0 || field.precision != 0) {
        // The lowest digit comes first, so body takes them in reverse. Testing at the end gives
        // the value 0 its one digit.
        do {
            digits[n++] = static_cast<WCHAR>(set[value % base]);
            value /= base;
        } while (value != 0);
    }
    WCHAR body[32];
    for (int i = 0; i < n; ++i)
        body[i] = digits[n - 1 - i];
    const char* prefix = negative ? "-" : "";
    // Zero gets no prefix: "%#x" prints 0 for it, and nothing at all with precision 0.
    if (base == 16 && field.alternate && n > 0 && !(n == 1 && body[0] == u'0'))
        prefix = upper ? "0X" : "0x";
    PutField(out, field, prefix, body, n);
}

}  // namespace

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...)
{
    if (buffer == nullptr)
        return 0;
    Output out(buffer);
    if (format == nullptr)
        return out.Finish();
    va_list args;
    va_start(args, format);
    for (LPCWSTR p = format; *p != 0;) {
        if (*p != u'%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        FieldFormat field;
        // Flags may come in any order and repeat. A leading 0 is used up here, so "%08d" has the
        // zero flag and width 8.
        for (;; ++p) {
            if (*p == u'-')
                field.left = true;
            else if (*p == u'0')
                field.zero = true;
            else if (*p == u'#')
                field.alternate = true;
            else
                break;
        }
        field.width = ParseNumber(p);
        if (*p == u'.') {
            ++p;
            field.precision = ParseNumber(p);
        }
        bool half = false;
        // The last prefix decides: "hl" leaves half false.
        while (*p == u'l' || *p == u'h') {
            half = *p == u'h';
            ++p;
        }
        WCHAR conversion = *p;
        // A format that ends inside a conversion stops here; stepping on would carry p past the
        // terminator.
        if (conversion == 0)
            break;
        ++p;
        switch (conversion) {
        case u's': {
            const WCHAR* s = va_arg(args, const WCHAR*);
            if (s == nullptr)
                s = u"(null)";
            int length = 0;
            // The cap keeps a very long string from being measured to its end, since no more than
            // 1023 units can be stored.
            while (s[length] != 0 && (field.precision < 0 || length < field.precision) && length < kMaxUnits)
                ++length;
            // The precision has already cut the string. Left in the copy, it would make PutField
            // fill up with zeros: "%.5s" of "ab" would give 000ab.
            FieldFormat text = field;
            text.zero = false;
            text.precision = -1;
            PutField(out, text, "", s, length);
            break;
        }
        case u'c': {
            // A variadic argument narrower than int arrives promoted, so it is read as int and
            // then narrowed.
            WCHAR c = static_cast<WCHAR>(va_arg(args, int));
            FieldFormat text = field;
            text.zero = false;
            text.precision = -1;
            PutField(out, text, "", &c, 1);
            break;
        }
        case u'd':
        case u'i': {
            int value = va_arg(args, int);
            if (half)
                value = static_cast<short>(value);
            bool negative = value < 0;
            // Negated in unsigned arithmetic, because the lowest int has no positive counterpart:
            // -2147483648 becomes 2147483648.
            unsigned long long magnitude = negative
                                               ? 0ull - static_cast<unsigned long long>(static_cast<long long>(value))
                                               : static_cast<unsigned long long>(value);
            PutNumber(out, field, magnitude, negative, 10, false);
            break;
        }
        case u'u':
        case u'x':
        case u'X': {
            unsigned value = va_arg(args, unsigned);
            if (half)
                value = static_cast<unsigned short>(value);
            PutNumber(out, field, value, false, conversion == u'u' ? 10 : 16, conversion == u'X');
            break;
        }
        default:
            // No argument is consumed here, so the next conversion reads the one this might have
            // been meant for. Flags and width are ignored.
            out.Put(conversion);  // "%%" and anything unknown: the character itself
            break;
        }
    }
    va_end(args);
    return out.Finish();
}
