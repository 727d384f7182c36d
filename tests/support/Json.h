#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A small JSON reader for the expected results of the corpus (expected/versone/*.json): values,
// arrays and objects, strings with their escapes decoded to UTF-8. Numbers are kept as text.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a string's UTF-8, or a number as written
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    bool isNull() const { return kind == Kind::Null; }
    // The member of that name, or a null value.
    const JsonValue& operator[](const std::string& name) const;
};

// Parses a JSON text; false (and a message) on malformed input.
bool ParseJson(const std::string& text, JsonValue& value, std::string* error = nullptr);
