/*
 * Answers a shell's Tab and prints the completion scripts. For a Tab, bash's raw line is first
 * split into words, while zsh and fish pass theirs ready split; all three then go through
 * complete(), and its result is printed as a header line and one candidate a line. The count of
 * bytes the shell keeps is carried alongside, so that each candidate is cut to the part still to
 * be inserted. Scripts are looked up by name among the embedded texts and printed as they are.
 */
#include "tool/complete_command.h"

#include <algorithm>

#include "tool/complete.h"
#include "tool/completion_scripts.h"
#include "tool/command_table.h"
#include "tool/tool_file.h"

namespace tool {

namespace {

constexpr std::string_view BLANKS = " \t\n";

// The scripts of each shell, the tool's first (completion/).
const struct {
    std::string_view shell;
    std::string_view files[2];
} SCRIPTS[] = {
    {"bash", {"creature-tool.bash", "creature-editor.bash"}},
    {"zsh", {"_creature-tool", "_creature-editor"}},
    {"fish", {"creature-tool.fish", "creature-editor.fish"}},
};

// An unknown name gives an empty text, so the names in SCRIPTS must match the embedded ones
// exactly.
std::string_view script_text(std::string_view name)
{
    for (const embedded_text &t : completion_scripts())
        if (t.name == name)
            return t.text;
    return {};
}

// Descriptions are one line of a listing.
std::string one_line(std::string_view text)
{
    // A tab or line end left in would be read as a field or candidate boundary. The unsigned
    // comparison leaves UTF-8 bytes from 0x80 up alone where char is signed.
    std::string out(text);
    for (char &c : out)
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
    return out;
}

} // namespace

split_words split_line(std::string_view line, std::string_view breaks)
{
    split_words r;
    std::string word;
    // Tells an empty quoted word from no word: a "" b gives three words, the middle one empty.
    bool in_word = false;
    char quote = 0;
    auto is_break = [&](char c) { return breaks.find(c) != std::string_view::npos; };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote == '\'') {
            if (c == '\'') {
                quote = 0;
                // With the quote among the breaks, kept moves past the text before it; break
                // characters inside quotes don't count.
                if (is_break(c))
                    r.kept = word.size();
            } else {
                word += c;
            }
        } else if (quote == '"') {
            if (c == '"') {
                quote = 0;
                if (is_break(c))
                    r.kept = word.size();
            } else if (c == '\\' && i + 1 < line.size() && std::string_view("$`\"\\\n").find(line[i + 1]) != std::string_view::npos) {
                word += line[++i];
            } else {
                word += c;
            }
        } else if (BLANKS.find(c) != std::string_view::npos) {
            if (in_word)
                r.words.push_back(std::move(word));
            word.clear();
            in_word = false;
            r.kept = 0;
        } else {
            in_word = true;
            if (c == '\\') {
                // An escaped character is taken literally and never moves kept, even when it is a
                // break.
                if (i + 1 < line.size())
                    word += line[++i];
            } else if (c == '\'' || c == '"') {
                quote = c;
                if (is_break(c))
                    r.kept = word.size();
            } else {
                // With "=" a break, a=b ends with kept at 2, just past the "=".
                word += c;
                if (is_break(c))
                    r.kept = word.size();
            }
        }
    }
    // After a trailing blank this adds an empty word, so the last one is always the word being
    // typed.
    r.words.push_back(in_word ? std::move(word) : std::string());
    return r;
}

int complete_command(const std::vector<std::string> &args, std::string &out, std::string &)
{
    if (args.empty())
        return status_usage;
    const std::string &shell = args[0];
    std::vector<std::string> before;
    std::string current;
    size_t kept = 0;
    if (shell == "bash") {
        if (args.size() != 3)
            return status_usage;
        split_words s = split_line(args[2], args[1]);
        if (s.words.size() < 2)
            return status_ok; // still the program's name
        current = std::move(s.words.back());
        before.assign(s.words.begin() + 1, s.words.end() - 1);
        kept = s.kept;
    } else if (shell == "zsh" || shell == "fish") {
        // With the shell alone, begin() + 1 would lie past end() - 1, an invalid range.
        if (args.size() > 1) {
            before.assign(args.begin() + 1, args.end() - 1);
            current = args.back();
        }
        // For "creature-variables/fl" kept is 19; fish keeps 0 and gets whole words.
        if (shell == "zsh")
            kept = current.find_last_of("/=") + 1; // npos + 1 is 0
    } else {
        return status_usage;
    }
    const completion c = complete(before, current, shell != "bash");
    if (c.files) {
        out += "files " + std::to_string(c.file_from) + "\n";
        return status_ok;
    }
    // "values": the same, in the order given.
    out += c.ordered ? "values\n" : "words\n";
    for (const candidate &w : c.words) {
        // substr() throws when it starts past the end, hence the min.
        const std::string_view rest = std::string_view(w.word).substr(std::min(kept, w.word.size()));
        if (shell == "bash")
            out += rest;
        else
            out.append(rest).append("\t").append(one_line(w.description));
        out += '\n';
    }
    return status_ok;
}

int completion_command(const std::vector<std::string> &args, std::string &out, std::string &err)
{
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out += usage_text();
        return status_ok;
    }
    for (const auto &s : SCRIPTS)
        if (args.size() == 1 && args[0] == s.shell) {
            for (std::string_view name : s.files)
                out += script_text(name);
            return status_ok;
        }
    err += usage_error("completion takes one shell: bash, zsh or fish");
    return status_usage;
}

} // namespace tool
