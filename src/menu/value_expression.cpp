#include "value_expression.h"

namespace {

// The limits of an operand keep every result of an int32 value inside 64
// bits (|old| * 10^9, and |old| * 10^8 for a quotient by 0.000001%), so the
// value rule sees it whole; the products on the way are 128-bit.
constexpr size_t WHOLE_DIGITS = 9;
constexpr size_t FRACTION_DIGITS = 6;

std::string op_text(expression_op op) { return std::string(1, static_cast<char>(op)) + "="; }

// n / d rounded half away from zero; d > 0.
__int128 rounded(__int128 n, __int128 d)
{
    __int128 q = n / d, r = n % d;
    if (r < 0)
        r = -r;
    if (2 * r >= d)
        q += n < 0 ? -1 : 1;
    return q;
}

} // namespace

bool expression_operator(char c, expression_op &out)
{
    switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
        out = static_cast<expression_op>(c);
        return true;
    default:
        return false;
    }
}

std::string parse_expression(expression_op op, std::string_view operand, expression &out)
{
    const std::string not_amount =
        "not an amount: " + menu_quoted(operand, 40) + " (a decimal such as 100, 1.5 or 10%, after " + op_text(op) + ")";
    std::string_view s = operand;
    expression e;
    e.op = op;
    e.text = operand;
    const bool negative = s.starts_with('-');
    if (negative)
        s.remove_prefix(1);
    if (s.ends_with('%')) {
        e.percent = true;
        s.remove_suffix(1);
    }
    const size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    auto digits = [](std::string_view d) {
        for (char c : d)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    if (whole.empty() || !digits(whole) || !digits(fraction) || (point != std::string_view::npos && fraction.empty()))
        return not_amount;
    const size_t significant = whole.size() - std::min(whole.find_first_not_of('0'), whole.size() - 1);
    if (significant > WHOLE_DIGITS || fraction.size() > FRACTION_DIGITS)
        return not_amount.substr(0, not_amount.find(" (")) + " (at most " + std::to_string(WHOLE_DIGITS) +
               " digits before the point and " + std::to_string(FRACTION_DIGITS) + " after it)";
    int64_t n = 0;
    for (char c : whole.substr(whole.size() - significant))
        n = n * 10 + (c - '0');
    for (char c : fraction) {
        n = n * 10 + (c - '0');
        e.denominator *= 10;
    }
    if (e.percent)
        e.denominator *= 100;
    e.numerator = negative ? -n : n;
    out = std::move(e);
    return "";
}

expression_result apply_expression(const menu_item *it, int32_t old, const expression &e)
{
    const std::string written = std::to_string(old) + " " + op_text(e.op) + " " + e.text;
    if (it->type == itYesNo || it->type == itChoice)
        return {0, written + ": a " + std::string(it->type == itYesNo ? "yes/no" : "choice") +
                       " takes a value, not arithmetic"};
    const __int128 v = old, p = e.numerator, q = e.denominator;
    __int128 result = 0;
    switch (e.op) {
    case expression_op::add:
    case expression_op::subtract: {
        const __int128 signed_p = e.op == expression_op::add ? p : -p;
        // A percentage is of the value: old + old * p / q.
        result = e.percent ? rounded(v * (q + signed_p), q) : rounded(v * q + signed_p, q);
        break;
    }
    case expression_op::multiply:
        result = rounded(v * p, q);
        break;
    case expression_op::divide:
        if (p == 0)
            return {0, written + ": division by zero"};
        result = p < 0 ? rounded(-v * q, -p) : rounded(v * q, p);
        break;
    }
    const auto r = static_cast<int64_t>(result); // within 64 bits by the operand's limits
    if (std::string why = menu_check_value(it, r); !why.empty())
        return {0, written + ": " + why};
    return {static_cast<int32_t>(r), ""};
}
