// Text as SQL Server's default collation sees it (case-insensitive, blind to trailing blanks),
// LIKE patterns, and the string functions.
#include "convert.h"
#include "sqlfunction.h"
#include "sqlitestatement.h"
#include "utf8.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace standin::sqlfunctions {

namespace {

// Reads one UTF-8 character starting at i and moves i past it. The lead byte sets how many
// continuation bytes follow: none below 0x80, one below 0xE0, two below 0xF0, else three. Each
// continuation byte adds its low six bits. A sequence cut off by the end of s yields what was read
// so far.
char32_t decode(std::string_view s, size_t& i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    ++i;
    while (extra-- > 0 && i < s.size()) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        ++i;
    }
    return cp;
}

// Upper case for ASCII and the Latin-1 letters, the repertoire of the ERP's code page.
char32_t foldUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    // Latin-1 lower-case letters sit 32 above their capitals; 0xF7 is the division sign, which has
    // no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    // The capital of ÿ lies outside Latin-1, at U+0178.
    if (c == 0xFF)
        return 0x178;
    return c;
}

// The inverse of foldUpper: it skips the multiplication sign at 0xD7 and maps U+0178 back to ÿ.
char32_t foldLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c == 0x178)
        return 0xFF;
    return c;
}

// Decodes and upper-folds each character, giving the form in which LIKE patterns, the values they
// test and CHARINDEX searches are compared.
std::u32string folded(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        out += foldUpper(decode(s, i));
    return out;
}

// Only the space character is stripped; tabs and other blanks still count.
std::string_view withoutTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The collation of every character comparison: case-insensitive, trailing blanks ignored.
int compareText(std::string_view a, std::string_view b)
{
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    // Sorting and grouping compare many texts with long equal beginnings: skip those first.
    size_t same = 0;
    const size_t shorter = std::min(a.size(), b.size());
    while (same < shorter && a[same] == b[same])
        ++same;
    // If the common prefix ends inside a multi-byte character, step back to its lead byte so both
    // sides decode whole. For "é" (C3 A9) against "è" (C3 A8) the bytes first differ at index 1, a
    // continuation byte, so same backs up to 0.
    while (same > 0 && same < shorter && (static_cast<unsigned char>(a[same]) & 0xC0) == 0x80)
        --same;
    size_t i = same, j = same;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        char32_t x, y;
        // Pairs of ASCII bytes skip decoding.
        if (ca < 0x80 && cb < 0x80) {
            x = foldUpper(ca);
            y = foldUpper(cb);
            ++i;
            ++j;
        } else {
            x = foldUpper(decode(a, i));
            y = foldUpper(decode(b, j));
        }
        // Order is by folded code point, so "apple" sorts before "Banana" (A is 65, B is 66), and
        // "abc  " equals "ABC".
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text runs out with all compared characters equal, the longer one sorts after.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// Case mapping uses the same Latin-1 fold as comparison, so characters outside that range pass
// through unchanged.
std::string upperText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        appendUtf8(out, foldUpper(decode(text, i)));
    return out;
}

std::string lowerText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        appendUtf8(out, foldLower(decode(text, i)));
    return out;
}

// Length and position functions work on code points so that counts are in characters, not UTF-8
// bytes.
std::u32string codePoints(std::string_view s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();)
        out += decode(s, i);
    return out;
}

std::string utf8(std::u32string_view s)
{
    std::string out;
    for (char32_t c : s)
        appendUtf8(out, c);
    return out;
}

// Position (0-based, in code points) of `needle` in `hay` from `from`, compared without case.
long long findFolded(const std::u32string& hay, const std::u32string& needle, size_t from)
{
    // An empty needle counts as not found, so CHARINDEX of '' gives 0.
    if (needle.empty())
        return -1;
    // The search itself is exact; callers pass both sides already upper-folded.
    const size_t at = hay.find(needle, from);
    return at == std::u32string::npos ? -1 : static_cast<long long>(at);
}

// One element per pattern position: a literal character, _ (Any), % (Many), or a bracket set held
// as inclusive code-point ranges, negated for [^...].
struct CompiledPattern {
    struct Element {
        enum Kind { Literal, Any, Many, Set } kind;
        char32_t c = 0;
        std::vector<std::pair<char32_t, char32_t>> ranges;
        bool negated = false;
    };
    std::vector<Element> elements;
};

// The pattern is folded first so that its literals and set bounds compare against the folded
// value; 'a[b-d]%' becomes Literal A, Set B..D, Many.
CompiledPattern compilePattern(std::string_view pattern, std::optional<char32_t> escape)
{
    const std::u32string p = folded(pattern);
    CompiledPattern compiled;
    for (size_t i = 0; i < p.size(); ++i) {
        CompiledPattern::Element e{};
        const char32_t c = p[i];
        // An escape as the last character has nothing to escape and is read as an ordinary
        // character.
        if (escape && c == *escape && i + 1 < p.size()) {
            e.kind = CompiledPattern::Element::Literal;
            e.c = p[++i];
        } else if (c == '%') {
            e.kind = CompiledPattern::Element::Many;
        } else if (c == '_') {
            e.kind = CompiledPattern::Element::Any;
        } else if (c == '[' && p.find(']', i + 1) != std::u32string::npos) {
            e.kind = CompiledPattern::Element::Set;
            size_t j = i + 1;
            if (j < p.size() && p[j] == '^') {
                e.negated = true;
                ++j;
            }
            // A ] right after [ or [^ is a member, not the closer, so '[]a]' holds ] and A.
            const size_t close = p.find(']', j + (j < p.size() && p[j] == ']' ? 1 : 0));
            if (close == std::u32string::npos) {
                e.kind = CompiledPattern::Element::Literal;
                e.c = c;
            } else {
                for (size_t k = j; k < close; ++k) {
                    // A range needs a character on both sides of the hyphen before the ], so in
                    // '[a-]' the hyphen is a plain member.
                    if (k + 2 < close && p[k + 1] == '-') {
                        e.ranges.emplace_back(p[k], p[k + 2]);
                        k += 2;
                    } else {
                        e.ranges.emplace_back(p[k], p[k]);
                    }
                }
                // Resume after the ], which the loop's ++i steps past.
                i = close;
            }
        } else {
            e.kind = CompiledPattern::Element::Literal;
            e.c = c;
        }
        compiled.elements.push_back(std::move(e));
    }
    return compiled;
}

// Many never matches a single character here; matchCompiled handles it.
bool matches(const CompiledPattern::Element& e, char32_t c)
{
    switch (e.kind) {
    case CompiledPattern::Element::Literal: return e.c == c;
    case CompiledPattern::Element::Any: return true;
    case CompiledPattern::Element::Set: {
        bool inside = false;
        for (const auto& [lo, hi] : e.ranges)
            inside = inside || (c >= lo && c <= hi);
        return inside != e.negated;
    }
    default: return false;
    }
}

// Walks value and pattern together. At a % it records both positions; on a mismatch it retries
// with that % swallowing one more character, so only the latest % is backtracked. For 'A%C'
// against "abxc": A matches, % is recorded at value index 1, B and X each fail against C and are
// swallowed, then C matches and both end together.
bool matchCompiled(const CompiledPattern& pattern, std::string_view value)
{
    // Trailing blanks of the value are dropped, so 'ab  ' LIKE 'AB' is true.
    const std::u32string s = folded(withoutTrailingBlanks(value));
    const auto& p = pattern.elements;
    size_t pi = 0, si = 0;
    size_t starP = std::string::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].kind != CompiledPattern::Element::Many && matches(p[pi], s[si])) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi].kind == CompiledPattern::Element::Many) {
            starP = pi++;
            starS = si;
        } else if (starP != std::string::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Leftover % elements match the empty rest.
    while (pi < p.size() && p[pi].kind == CompiledPattern::Element::Many)
        ++pi;
    return pi == p.size();
}

}  // namespace

// A NULL argument gives NULL.
void ssUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, upperText(textArg(argv[0])));
}

void ssLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, lowerText(textArg(argv[0])));
}

// Start is 1-based and may be zero or negative. The window from start to start+length-1 is clipped
// to the value, so SUBSTRING('abcdef', 0, 3) takes positions 1 to 2, "ab". Blobs are counted in
// bytes and text in characters.
void ssSubstring(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const long long start = sqlite3_value_int64(argv[1]);
        const long long length = sqlite3_value_int64(argv[2]);
        if (length < 0)
            throw SqlError(537, "Invalid length parameter passed to the LEFT or SUBSTRING function.");
        const bool bytes = sqlite3_value_type(argv[0]) == SQLITE_BLOB;
        if (bytes) {
            const std::string s = valueOf(argv[0]).bytes;
            const long long first = std::max(1LL, start), last = std::min<long long>(static_cast<long long>(s.size()), start + length - 1);
            // A window wholly outside the value gives an empty result rather than NULL.
            const std::string part = last >= first ? s.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1)) : "";
            return sqlite3_result_blob(ctx, part.data(), static_cast<int>(part.size()), SQLITE_TRANSIENT);
        }
        const std::u32string s = codePoints(textArg(argv[0]));
        const long long first = std::max(1LL, start), last = std::min<long long>(static_cast<long long>(s.size()), start + length - 1);
        resultText(ctx, last >= first ? utf8(std::u32string_view(s).substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1))) : "");
    });
}

void ssRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        const long long n = sqlite3_value_int64(argv[1]);
        if (n < 0)
            throw SqlError(536, "Invalid length parameter passed to the RIGHT function.");
        const std::u32string s = codePoints(textArg(argv[0]));
        // keep is at most the length, so RIGHT('abc', 5) returns all of 'abc'.
        const size_t keep = static_cast<size_t>(std::min<long long>(n, static_cast<long long>(s.size())));
        resultText(ctx, utf8(std::u32string_view(s).substr(s.size() - keep)));
    });
}

// Searches in upper-folded copies but copies pieces from the original, so untouched text keeps its
// case; positions agree because folding maps one code point to one. Matches do not overlap:
// REPLACE('aaa', 'aa', 'b') gives "ba".
void ssReplace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(3, argv))
        return sqlite3_result_null(ctx);
    const std::u32string s = codePoints(textArg(argv[0]));
    const std::u32string find = codePoints(textArg(argv[1]));
    const std::u32string replacement = codePoints(textArg(argv[2]));
    // An empty search string leaves the text as it is.
    if (find.empty())
        return resultText(ctx, utf8(s));
    std::u32string foldedS, foldedFind;
    for (char32_t c : s)
        foldedS += foldUpper(c);
    for (char32_t c : find)
        foldedFind += foldUpper(c);
    std::u32string out;
    size_t pos = 0;
    for (;;) {
        const long long at = findFolded(foldedS, foldedFind, pos);
        if (at < 0)
            break;
        out.append(s, pos, static_cast<size_t>(at) - pos);
        out += replacement;
        pos = static_cast<size_t>(at) + find.size();
    }
    out.append(s, pos, std::u32string::npos);
    resultText(ctx, utf8(out));
}

// The needle comes first, then the text searched. A start below 1 counts as 1. The result is
// 1-based, and a miss gives 0 because findFolded's -1 becomes 0. CHARINDEX('b', 'abcb', 3)
// searches from index 2 and returns 4.
void ssCharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const std::u32string needle = folded(textArg(argv[0]));
    const std::u32string hay = folded(textArg(argv[1]));
    long long start = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? sqlite3_value_int64(argv[2]) : 1;
    if (start < 1)
        start = 1;
    // A start past the end of the text finds nothing.
    if (static_cast<size_t>(start - 1) > hay.size())
        return sqlite3_result_int64(ctx, 0);
    sqlite3_result_int64(ctx, findFolded(hay, needle, static_cast<size_t>(start - 1)) + 1);
}

// A negative count gives NULL. The result is capped at 8000 bytes: copies are appended until that
// size is reached, then the excess is cut.
void ssReplicate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const long long n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    const std::string part = textArg(argv[0]);
    std::string out;
    for (long long i = 0; i < n && out.size() < 8000; ++i)
        out += part;
    if (out.size() > 8000)
        out.resize(8000);
    resultText(ctx, out);
}

void ssReverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    std::u32string s = codePoints(textArg(argv[0]));
    std::u32string r(s.rbegin(), s.rend());
    resultText(ctx, utf8(r));
}

// Argument 0 is the value, 1 the pattern and 2 the optional escape; a NULL in any of them makes
// the result NULL.
void ssLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // Reuses the pattern compiled on an earlier row of this same call.
    if (const auto* compiled = static_cast<const CompiledPattern*>(sqlite3_get_auxdata(ctx, 1)))
        return sqlite3_result_int(ctx, matchCompiled(*compiled, textArg(argv[0])));
    std::optional<char32_t> escape;
    if (argc > 2) {
        const std::string e = textArg(argv[2]);
        if (!e.empty()) {
            size_t i = 0;
            // Only the first character of the escape string is used, folded so it compares with
            // the folded pattern.
            escape = foldUpper(decode(e, i));
        }
    }
    auto compiled = std::make_unique<CompiledPattern>(compilePattern(textArg(argv[1]), escape));
    sqlite3_result_int(ctx, matchCompiled(*compiled, textArg(argv[0])));
    // The pattern is usually a constant: SQLite keeps the compiled form for the next rows.
    sqlite3_set_auxdata(ctx, 1, compiled.release(), [](void* p) { delete static_cast<CompiledPattern*>(p); });
}

// Length defaults to 10 and decimals to 0; negative decimals count as 0 and anything above 16 as
// 16. A result wider than length becomes length asterisks; a narrower one is padded with leading
// blanks, so a 4-character number with length 6 gets two.
void ssStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const int length = argc > 1 ? sqlite3_value_int(argv[1]) : 10;
    const int decimals = argc > 2 ? std::min(16, sqlite3_value_int(argv[2])) : 0;
    std::string s = formatDecimal(sqlite3_value_double(argv[0]), std::max(0, decimals));
    if (static_cast<int>(s.size()) > length)
        s = std::string(static_cast<size_t>(std::max(0, length)), '*');
    else
        s = std::string(static_cast<size_t>(length) - s.size(), ' ') + s;
    resultText(ctx, s);
}

// SQLite collation callback: lengths are in bytes and the texts need not be null-terminated.
int collate(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return compareText(std::string_view(static_cast<const char*>(a), static_cast<size_t>(lengthA)),
                       std::string_view(static_cast<const char*>(b), static_cast<size_t>(lengthB)));
}

}  // namespace standin::sqlfunctions
