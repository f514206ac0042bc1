// A value changed relative to what it holds: `+= 100`, `*= 1.1`, `-= 5%`.
// Both programs read and apply an expression here, so the tool's `set` and
// patches and the editor's keys round alike and refuse alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "menu.h"

enum class expression_op : char { add = '+', subtract = '-', multiply = '*', divide = '/' };

// The operand exactly, as a fraction: a decimal "1.1" is 11/10, "10%" is
// 10/100; never a binary float, so that halves round as written.
struct expression {
    expression_op op = expression_op::add;
    int64_t numerator = 0;
    int64_t denominator = 1; // > 0
    bool percent = false;    // `+= 10%` adds a tenth of the value, `*= 10%` takes a tenth
    std::string text;        // the operand as written, for messages
};

// The operator a byte before '=' stands for: '+', '-', '*' or '/'.
bool expression_operator(char c, expression_op &out);

// Reads the operand of op: an optional '-', 1 to 9 digits, optionally '.'
// and 1 to 6 digits, optionally '%' ("100", "1.1", "-5", "10%", "0.5%").
// "" and out set, or why not ("not an amount: '1e3' (...)").
std::string parse_expression(expression_op op, std::string_view operand, expression &out);

struct expression_result {
    int32_t value = 0;
    std::string why; // "" when value holds the result
};

// The value old becomes, rounded half away from zero (2.5 -> 3, -2.5 ->
// -3), checked by menu_check_value; or the refusal, naming old and the
// result: "500 *= 99999: 49999500 is outside 0..10000". Only a number
// takes arithmetic: a yes/no or a choice is refused, and so is /= 0.
expression_result apply_expression(const menu_item *it, int32_t old, const expression &e);
