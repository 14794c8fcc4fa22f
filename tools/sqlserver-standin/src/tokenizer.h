// Splits T-SQL text into tokens: words, quoted names, strings, numbers, variables and symbols.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct Token {
    enum class Kind {
        Word,        // keyword or plain name, also #temp and ##global names
        QuotedName,  // [name] or "name"; text holds the name without its quotes
        String,      // 'text' or N'text'; text holds the value with '' undone
        Number,      // 12, 1.5, .5, 1e3
        Binary,      // 0x00FF; text holds the bytes
        Variable,    // @name or @@name; text holds it with the @
        Symbol,      // operators and punctuation: ( ) , . ; = <> <= >= != + - * / % etc.
        End
    };
    Kind kind = Kind::End;
    std::string text;
    bool national = false;  // N'text': nchar/nvarchar, which keeps every character
    int line = 1;       // line of the batch (1-based) where the token starts
    size_t offset = 0;  // byte offset of the token in the batch

    bool isWord(std::string_view upperWord) const;  // a Word equal to upperWord, any case
    bool isSymbol(std::string_view symbol) const { return kind == Kind::Symbol && text == symbol; }
    bool isName() const { return kind == Kind::Word || kind == Kind::QuotedName; }
};

// Thrown for text that cannot be tokenized (an unclosed string, bracket or comment); carries
// what SQL Server says about it.
struct TokenizeError {
    int number;
    std::string message;
    int line;
};

std::vector<Token> tokenize(std::string_view text);

std::string upper(std::string_view text);

}  // namespace standin
