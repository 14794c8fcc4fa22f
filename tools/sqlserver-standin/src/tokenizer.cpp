/*
 * Turns a T-SQL batch into a flat token list in one forward pass. Scanner keeps a byte position
 * and a line count. run alternates between skipping whitespace and comments and scanning one
 * token, stamping each token with its starting line and offset, and always closes the list with an
 * End token at the text's end. Unclosed strings, quoted names and block comments throw
 * TokenizeError with SQL Server's error number and the line where they began. isWord and upper
 * support case-insensitive keyword checks.
 */
#include "tokenizer.h"

#include <cctype>

namespace standin {

namespace {

// Bytes of 0x80 and above count as letters, so names with UTF-8 characters stay one Word; # lets
// #temp and ##global names start a word.
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '#' || c >= 0x80; }
bool isWordPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '#' || c == '$' || c == '@' || c >= 0x80; }

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        while (skipBlanksAndComments()) {
            Token token;
            token.line = line_;
            token.offset = pos_;
            scan(token);
            tokens.push_back(std::move(token));
        }
        Token end;
        end.line = line_;
        end.offset = text_.size();
        tokens.push_back(end);
        return tokens;
    }

private:
    // Returns '\0' past the end, so lookahead of one or two characters needs no bounds checks.
    char at(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    void advance(size_t n = 1)
    {
        // n is clipped at the end of the text.
        for (size_t i = 0; i < n && pos_ < text_.size(); ++i) {
            // \r\n, \n and a lone \r each end one line, as SQL Server counts them.
            if (text_[pos_] == '\n' || (text_[pos_] == '\r' && at(pos_ + 1) != '\n'))
                ++line_;
            ++pos_;
        }
    }

    bool skipBlanksAndComments()
    {
        for (;;) {
            const char c = at(pos_);
            // Returns false once only the End token remains to be added.
            if (pos_ >= text_.size())
                return false;
            if (std::isspace(static_cast<unsigned char>(c))) {
                advance();
            } else if (c == '-' && at(pos_ + 1) == '-') {
                // The newline itself is left for the next pass, so advance still counts the line.
                while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r')
                    advance();
            } else if (c == '/' && at(pos_ + 1) == '*') {
                skipBlockComment();
            } else {
                return true;
            }
        }
    }

    // Block comments nest in T-SQL.
    void skipBlockComment()
    {
        // Kept for the error, which points at the line where the comment opened.
        const int startLine = line_;
        int depth = 0;
        while (pos_ < text_.size()) {
            if (at(pos_) == '/' && at(pos_ + 1) == '*') {
                ++depth;
                advance(2);
            } else if (at(pos_) == '*' && at(pos_ + 1) == '/') {
                advance(2);
                if (--depth == 0)
                    return;
            } else {
                advance();
            }
        }
        throw TokenizeError{113, "Missing end comment mark '*/'.", startLine};
    }

    void scan(Token& token)
    {
        const char c = at(pos_);
        const char next = at(pos_ + 1);
        // N' opens a national string; N followed by anything else falls through to a Word.
        if (c == '\'' || ((c == 'N' || c == 'n') && next == '\'')) {
            token.national = c != '\'';
            if (token.national)
                advance();
            token.kind = Token::Kind::String;
            token.text = quoted('\'', '\'');
        } else if (c == '[') {
            token.kind = Token::Kind::QuotedName;
            token.text = quoted('[', ']');
        } else if (c == '"') {
            token.kind = Token::Kind::QuotedName;
            token.text = quoted('"', '"');
        } else if (c == '@') {
            token.kind = Token::Kind::Variable;
            const size_t start = pos_;
            advance();
            while (isWordPart(static_cast<unsigned char>(at(pos_))))
                advance();
            token.text = std::string(text_.substr(start, pos_ - start));
        } else if (c == '0' && (next == 'x' || next == 'X')) {
            token.kind = Token::Kind::Binary;
            token.text = binary();
        } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && std::isdigit(static_cast<unsigned char>(next)))) {
            token.kind = Token::Kind::Number;
            token.text = number();
        } else if (isWordStart(static_cast<unsigned char>(c))) {
            token.kind = Token::Kind::Word;
            const size_t start = pos_;
            while (isWordPart(static_cast<unsigned char>(at(pos_))))
                advance();
            token.text = std::string(text_.substr(start, pos_ - start));
        } else {
            token.kind = Token::Kind::Symbol;
            // Two-character operators are tried before single characters, so "<=" becomes one
            // Symbol and "< =" becomes two.
            static const char* const pairs[] = {"<>", "<=", ">=", "!=", "!<", "!>", "+=", "-=", "*=", "/=", "::"};
            for (const char* pair : pairs) {
                if (c == pair[0] && next == pair[1]) {
                    token.text = pair;
                    advance(2);
                    return;
                }
            }
            token.text = std::string(1, c);
            advance();
        }
    }

    // The text between an opening and a closing quote; a doubled closing quote stands for one.
    std::string quoted(char open, char close)
    {
        // Serves strings, bracketed names and double-quoted names alike: ]] inside [..] stands for
        // ].
        const int startLine = line_;
        const size_t start = pos_;
        std::string value;
        advance();  // opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == close) {
                if (at(pos_ + 1) == close) {
                    value += close;
                    advance(2);
                    continue;
                }
                advance();
                return value;
            }
            value += c;
            advance();
        }
        // For strings the message quotes the value read so far; for names it quotes the raw rest
        // of the batch.
        if (open == '\'')
            throw TokenizeError{105, "Unclosed quotation mark after the character string '" + value + "'.", startLine};
        throw TokenizeError{105, "Unclosed quotation mark after the character string '" + std::string(text_.substr(start + 1)) + "'.", startLine};
    }

    // 0x followed by hex digits; an odd count has a leading zero added, as SQL Server does.
    std::string binary()
    {
        // Skips the 0x; "0x" without digits yields an empty value. For 0xABC the digits "ABC"
        // become "0ABC", giving the bytes 0x0A and 0xBC.
        advance(2);
        std::string digits;
        while (std::isxdigit(static_cast<unsigned char>(at(pos_)))) {
            digits += at(pos_);
            advance();
        }
        if (digits.size() % 2)
            digits = "0" + digits;
        std::string bytes;
        for (size_t i = 0; i < digits.size(); i += 2)
            bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
        return bytes;
    }

    // Reads digits, an optional fraction, and an exponent only when a digit follows the e or its
    // sign. "1.5e+3" is one token, but in "1e" only "1" is the Number and "e" starts a Word.
    std::string number()
    {
        const size_t start = pos_;
        while (std::isdigit(static_cast<unsigned char>(at(pos_))))
            advance();
        if (at(pos_) == '.') {
            advance();
            while (std::isdigit(static_cast<unsigned char>(at(pos_))))
                advance();
        }
        if ((at(pos_) == 'e' || at(pos_) == 'E')
            && (std::isdigit(static_cast<unsigned char>(at(pos_ + 1)))
                || ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') && std::isdigit(static_cast<unsigned char>(at(pos_ + 2)))))) {
            advance(2);
            while (std::isdigit(static_cast<unsigned char>(at(pos_))))
                advance();
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

// upperWord must already be upper case; each character of text is upper-cased and compared with
// it.
bool Token::isWord(std::string_view upperWord) const
{
    if (kind != Kind::Word || text.size() != upperWord.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != upperWord[i])
            return false;
    }
    return true;
}

std::vector<Token> tokenize(std::string_view text)
{
    return Scanner(text).run();
}

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace standin
