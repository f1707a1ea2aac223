#include "platform/registry/RegistryFile.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "rtl/Text.h"

namespace platform::registry {
namespace {

constexpr std::string_view kHeader = "SPRALLION REGISTRY 1";
constexpr std::string_view kEnd = "END";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void PutHexByte(std::string& out, uint8_t b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

// Escapes bytes for a name (strict) or a text (only what the quotes need).
void PutEscaped(std::string& out, std::string_view text, bool isName) {
    for (char c : text) {
        auto b = static_cast<uint8_t>(c);
        bool escape = b < 32 || b > 126 || c == '"' || c == '%' ||
                      (isName && (c == '[' || c == ']' || c == '\\'));
        if (escape) {
            out += '%';
            PutHexByte(out, b);
        } else {
            out += c;
        }
    }
}

// Reads a "quoted" text at line[pos]; pos moves past the closing quote.
bool ReadQuoted(std::string_view line, size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '%') {
            if (pos + 2 >= line.size()) return false;
            int hi = HexDigit(line[pos + 1]), lo = HexDigit(line[pos + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            pos += 3;
            continue;
        }
        if (static_cast<uint8_t>(c) < 32) return false;
        out += c;
        ++pos;
    }
    return false;  // no closing quote: a cut line
}

// Unescapes a key path written between [ and ].
bool ReadKeyPath(std::string_view inner, std::string& out) {
    out.clear();
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (c == '%') {
            if (i + 2 >= inner.size()) return false;
            int hi = HexDigit(inner[i + 1]), lo = HexDigit(inner[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            continue;
        }
        if (c == '[' || c == ']' || static_cast<uint8_t>(c) < 32) return false;
        out += c;
    }
    return true;
}

bool ReadHexBytes(std::string_view digits, std::string& out) {
    if (digits.size() % 2 != 0) return false;
    out.clear();
    out.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2) {
        int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool IsRootName(std::string_view folded) {
    return folded == "HKEY_CLASSES_ROOT" || folded == "HKEY_CURRENT_USER" || folded == "HKEY_LOCAL_MACHINE";
}

// Parses one value line into v; answers an empty text or the problem.
std::string ParseValueLine(std::string_view line, Value& v) {
    size_t pos = 0;
    if (line[0] == '@') {
        v.name.clear();
        pos = 1;
    } else if (!ReadQuoted(line, pos, v.name)) {
        return "bad value name";
    }
    if (pos >= line.size() || line[pos] != '=') return "missing '='";
    std::string_view rest = line.substr(pos + 1);
    if (rest.starts_with("string:")) {
        size_t p = 7;
        if (!ReadQuoted(rest, p, v.data) || p != rest.size()) return "bad string value";
        v.type = ValueType::String;
        return {};
    }
    if (rest.starts_with("dword:")) {
        std::string_view digits = rest.substr(6);
        if (digits.size() != 8) return "bad dword value";
        uint32_t n = 0;
        for (char c : digits) {
            int d = HexDigit(c);
            if (d < 0) return "bad dword value";
            n = (n << 4) | static_cast<uint32_t>(d);
        }
        v.type = ValueType::DWord;
        v.data.assign({static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                       static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)});
        return {};
    }
    if (rest.starts_with("binary(")) {
        size_t close = rest.find("):");
        if (close == std::string_view::npos || close == 7 || close > 17) return "bad binary value";
        uint64_t count = 0;
        for (size_t i = 7; i < close; ++i) {
            if (rest[i] < '0' || rest[i] > '9') return "bad binary value";
            count = count * 10 + static_cast<uint64_t>(rest[i] - '0');
        }
        std::string_view digits = rest.substr(close + 2);
        if (digits.size() != count * 2 || !ReadHexBytes(digits, v.data)) return "bad binary value";
        v.type = ValueType::Binary;
        return {};
    }
    return "unknown value type";
}

}  // namespace

std::string FoldName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = rtl::FoldChar(c);
    return out;
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string JoinPath(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += '\\';
        out += p;
    }
    return out;
}

const Value* FindValue(const Key& key, std::string_view name) {
    auto it = key.values.find(FoldName(name));
    return it == key.values.end() ? nullptr : &it->second;
}

bool SetValue(Key& key, std::string_view name, ValueType type, std::string data) {
    auto [it, added] = key.values.try_emplace(FoldName(name));
    Value& v = it->second;
    if (added) v.name = std::string(name);
    else if (v.type == type && v.data == data) return false;
    v.type = type;
    v.data = std::move(data);
    return true;
}

// ---- Tree ----

namespace {

constexpr uint64_t kHashStart = 1469598103934665603ull;

// FNV-1a over folded bytes, continued from `h`.
uint64_t FoldedHash(uint64_t h, std::string_view bytes) {
    for (char c : bytes) {
        h ^= static_cast<uint8_t>(rtl::FoldChar(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool FoldedEquals(std::string_view name, std::string_view folded) {
    if (name.size() != folded.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (rtl::FoldChar(name[i]) != folded[i]) return false;
    return true;
}

// The order of folded names: their bytes compared as unsigned values. Equal bytes fold alike, so
// only differing bytes need folding.
bool FoldedLess(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const auto x = static_cast<uint8_t>(rtl::FoldChar(a[i])), y = static_cast<uint8_t>(rtl::FoldChar(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

}  // namespace

Tree::Tree() = default;
Tree::~Tree() = default;
Tree::Tree(Tree&&) noexcept = default;
Tree& Tree::operator=(Tree&&) noexcept = default;

Tree::Tree(const Tree& other) : names_(other.names_), slots_(other.slots_), index_(other.index_) {
    keys_.reserve(other.keys_.size());
    for (const auto& key : other.keys_) keys_.push_back(std::make_unique<Key>(*key));
}

Tree& Tree::operator=(const Tree& other) {
    if (this != &other) *this = Tree(other);
    return *this;
}

std::string_view Tree::NameOf(size_t number) const {
    const Slot& slot = slots_.at(number);
    return std::string_view(names_).substr(slot.at, slot.size);
}

size_t Tree::ParentOf(size_t number) const {
    const uint32_t parent = slots_.at(number).parent;
    return parent == kNone ? npos : parent;
}

std::string Tree::PathOf(size_t number) const {
    std::vector<size_t> chain;
    for (size_t n = number; n != npos; n = ParentOf(n)) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path += '\\';
        path += NameOf(*it);
    }
    return path;
}

size_t Tree::Depth() const {
    // Parents come before their children.
    std::vector<uint8_t> depth(slots_.size());
    size_t deepest = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const uint32_t parent = slots_[i].parent;
        const size_t d = parent == kNone ? (slots_[i].size > 0 ? 1 : 0) : depth[parent] + size_t{1};
        depth[i] = static_cast<uint8_t>(std::min<size_t>(d, 255));
        deepest = std::max(deepest, d);
    }
    return deepest;
}

bool Tree::Matches(size_t number, std::string_view folded) const {
    size_t end = folded.size();
    for (size_t n = number;; n = ParentOf(n)) {
        const std::string_view name = NameOf(n);
        if (name.size() > end || !FoldedEquals(name, folded.substr(end - name.size(), name.size()))) return false;
        end -= name.size();
        if (ParentOf(n) == npos) return end == 0;
        if (end == 0 || folded[end - 1] != '\\') return false;
        --end;
    }
}

uint64_t Tree::HashOf(size_t number) const {
    std::vector<size_t> chain;
    for (size_t n = number; n != npos; n = ParentOf(n)) chain.push_back(n);
    uint64_t h = kHashStart;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) h = FoldedHash(h, "\\");
        h = FoldedHash(h, NameOf(*it));
    }
    return h;
}

size_t Tree::Find(std::string_view foldedPath) const {
    if (index_.empty()) return npos;
    const size_t mask = index_.size() - 1;
    for (size_t at = FoldedHash(kHashStart, foldedPath) & mask;; at = (at + 1) & mask) {
        const uint32_t entry = index_[at];
        if (entry == 0) return npos;
        if (Matches(entry - 1, foldedPath)) return entry - 1;
    }
}

void Tree::Index(size_t number, uint64_t hash) {
    const size_t mask = index_.size() - 1;
    size_t at = hash & mask;
    while (index_[at] != 0) at = (at + 1) & mask;
    index_[at] = static_cast<uint32_t>(number + 1);
}

void Tree::Rehash(size_t capacity) {
    size_t size = 16;
    while (size < capacity) size <<= 1;
    index_.assign(size, 0);
    for (size_t i = 0; i < slots_.size(); ++i) Index(i, HashOf(i));
}

void Tree::Reserve(size_t keys, size_t nameBytes) {
    names_.reserve(names_.size() + nameBytes);
    slots_.reserve(slots_.size() + keys);
    if ((slots_.size() + keys) * 4 > index_.size() * 3) Rehash((slots_.size() + keys) * 4 / 3 + 1);
}

size_t Tree::AddSlot(size_t parent, std::string_view name) {
    if (slots_.size() >= kNone - 1 || names_.size() + name.size() > kNone) throw std::length_error("registry: too many keys");
    slots_.push_back(Slot{parent == npos ? kNone : static_cast<uint32_t>(parent), static_cast<uint32_t>(names_.size()),
                          static_cast<uint32_t>(name.size()), kNoKey});
    names_ += name;
    const size_t number = slots_.size() - 1;
    if (slots_.size() * 4 > index_.size() * 3) Rehash(index_.size() * 2);
    else Index(number, HashOf(number));
    return number;
}

size_t Tree::Make(const std::vector<std::string>& parts, size_t* created) {
    if (const size_t there = Find(FoldName(JoinPath(parts))); there != npos) return there;
    if (parts.empty()) return AddSlot(npos, "");
    // The deepest part of the path that exists; the parents of a key exist whenever it does.
    std::string folded;
    size_t parent = npos, have = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (i > 0) folded += '\\';
        folded += FoldName(parts[i]);
        const size_t at = Find(folded);
        if (at == npos) break;
        parent = at;
        have = i + 1;
    }
    size_t length = parent == npos ? 0 : folded.size();  // of the full path made so far
    for (size_t i = have; i < parts.size(); ++i) {
        length += (i > 0 ? 1 : 0) + parts[i].size();
        parent = AddSlot(parent, parts[i]);
        if (created) *created += length;
    }
    return parent;
}

Key& Tree::KeyOf(size_t number) const {
    Slot& slot = const_cast<Slot&>(slots_.at(number));
    if (slot.key == kNoKey) {
        auto key = std::make_unique<Key>();
        key->path = PathOf(number);
        keys_.push_back(std::move(key));
        slot.key = static_cast<uint32_t>(keys_.size() - 1);
    }
    return *keys_[slot.key];
}

void Tree::RemoveWithChildren(size_t number) {
    // Parents come before their children: one pass marks the key and everything below it.
    std::vector<uint32_t> renumbered(slots_.size(), kNone);
    std::vector<bool> gone(slots_.size());
    Tree kept;
    kept.Reserve(slots_.size(), names_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        const uint32_t parent = slots_[i].parent;
        gone[i] = i == number || (parent != kNone && gone[parent]);
        if (gone[i]) continue;
        const size_t made = kept.AddSlot(parent == kNone ? npos : renumbered[parent], NameOf(i));
        renumbered[i] = static_cast<uint32_t>(made);
        if (slots_[i].key != kNoKey) {
            kept.keys_.push_back(std::move(keys_[slots_[i].key]));
            kept.slots_[made].key = static_cast<uint32_t>(kept.keys_.size() - 1);
        }
    }
    *this = std::move(kept);
}

std::vector<size_t> Tree::ChildrenOf(size_t number) const {
    const uint32_t parent = number == npos ? kNone : static_cast<uint32_t>(number);
    std::vector<size_t> children;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].parent == parent && (parent != kNone || slots_[i].size > 0)) children.push_back(i);
    std::sort(children.begin(), children.end(), [this](size_t a, size_t b) { return FoldedLess(NameOf(a), NameOf(b)); });
    return children;
}

std::vector<size_t> Tree::Order() const {
    // Children grouped by parent, each group in the order of its names, then walked depth first.
    std::vector<uint32_t> byParent(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) byParent[i] = static_cast<uint32_t>(i);
    std::sort(byParent.begin(), byParent.end(), [this](uint32_t a, uint32_t b) {
        const uint32_t pa = slots_[a].parent + 1, pb = slots_[b].parent + 1;  // roots (kNone) first
        return pa != pb ? pa < pb : FoldedLess(NameOf(a), NameOf(b));
    });
    std::vector<uint32_t> first(slots_.size() + 2, 0);  // by parent + 1: where its children begin
    for (uint32_t n : byParent) ++first[slots_[n].parent + 2];
    for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    std::vector<size_t> order;
    order.reserve(slots_.size());
    std::vector<std::pair<uint32_t, uint32_t>> stack{{first[0], first[1]}};  // ranges of byParent
    while (!stack.empty()) {
        auto& [at, end] = stack.back();
        if (at == end) {
            stack.pop_back();
            continue;
        }
        const uint32_t n = byParent[at++];
        order.push_back(n);
        stack.emplace_back(first[n + 1], first[n + 2]);
    }
    return order;
}

bool operator==(const Tree& a, const Tree& b) {
    if (a.KeyCount() != b.KeyCount()) return false;
    static const Key kNoValues;
    for (size_t i = 0; i < a.KeyCount(); ++i) {
        const std::string path = a.PathOf(i);
        const size_t j = b.Find(FoldName(path));
        if (j == Tree::npos || b.PathOf(j) != path) return false;
        const Key& x = a.HasValues(i) ? a.KeyOf(i) : kNoValues;
        const Key& y = b.HasValues(j) ? b.KeyOf(j) : kNoValues;
        if (x.values != y.values) return false;
    }
    return true;
}

Key* FindKey(Tree& tree, std::string_view fullPath) {
    const size_t number = tree.Find(FoldName(JoinPath(SplitPath(fullPath))));
    return number == Tree::npos ? nullptr : &tree.KeyOf(number);
}

const Key* FindKey(const Tree& tree, std::string_view fullPath) {
    const size_t number = tree.Find(FoldName(JoinPath(SplitPath(fullPath))));
    return number == Tree::npos ? nullptr : &tree.KeyOf(number);
}

Key& CreateKey(Tree& tree, std::string_view fullPath, size_t* created) {
    return tree.KeyOf(tree.Make(SplitPath(fullPath), created));
}

bool RemoveKey(Tree& tree, std::string_view fullPath) {
    const size_t number = tree.Find(FoldName(JoinPath(SplitPath(fullPath))));
    if (number == Tree::npos) return false;
    tree.RemoveWithChildren(number);
    return true;
}

std::vector<std::string> ChildNames(const Tree& tree, std::string_view fullPath) {
    const size_t number = tree.Find(FoldName(JoinPath(SplitPath(fullPath))));
    std::vector<std::string> names;
    if (number == Tree::npos) return names;
    for (size_t child : tree.ChildrenOf(number)) names.emplace_back(tree.NameOf(child));
    return names;
}

RegistryReader::RegistryReader(size_t expectedKeys) { result_.tree.Reserve(expectedKeys, 0); }

bool RegistryReader::Fail(int line, std::string problem) {
    result_.sound = false;
    result_.badLine = line;
    result_.problem = std::move(problem);
    stopped_ = true;
    return false;
}

bool RegistryReader::Feed(std::string_view bytes) {
    while (!stopped_ && !bytes.empty()) {
        const size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos) {
            pending_ += bytes;
            break;
        }
        if (pending_.empty()) {
            Line(bytes.substr(0, nl));
        } else {
            pending_ += bytes.substr(0, nl);
            const std::string line = std::move(pending_);
            pending_.clear();
            Line(line);
        }
        bytes.remove_prefix(nl + 1);
    }
    return !stopped_;
}

ParseResult RegistryReader::Finish() {
    if (!stopped_) {
        if (!pending_.empty()) Fail(lineNo_ + 1, "line not ended (file cut short)");
        else if (lineNo_ == 0) Fail(1, "empty file");
        else if (!ended_) Fail(lineNo_ + 1, "END missing (file cut short)");
    }
    return std::move(result_);
}

bool RegistryReader::Line(std::string_view line) {
    ++lineNo_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNo_ == 1) return line == kHeader || Fail(1, "not a registry file");
    if (ended_) return line.empty() || Fail(lineNo_, "text after END");
    if (line.empty()) return true;
    if (line == kEnd) {
        ended_ = true;
        return true;
    }
    if (line.front() == '[') {
        if (line.back() != ']' || line.size() < 3) return Fail(lineNo_, "bad key line");
        std::string path;
        if (!ReadKeyPath(line.substr(1, line.size() - 2), path)) return Fail(lineNo_, "bad key path");
        std::vector<std::string> parts = SplitPath(path);
        if (parts.empty() || !IsRootName(FoldName(parts[0]))) return Fail(lineNo_, "key outside the roots");
        if (parts.size() > kMaxKeyDepth)
            return Fail(lineNo_, "key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels");
        current_ = result_.tree.Make(parts, &pathBytes_);
        if (pathBytes_ > kMaxKeyPathBytes)
            return Fail(lineNo_, "key names longer than " + std::to_string(kMaxKeyPathBytes >> 20) + " MiB in all");
        return true;
    }
    if (current_ == Tree::npos) return Fail(lineNo_, "value before any key");
    Value v;
    std::string problem = ParseValueLine(line, v);
    if (!problem.empty()) return Fail(lineNo_, problem);
    std::string folded = FoldName(v.name);
    result_.tree.KeyOf(current_).values[folded] = std::move(v);
    return true;
}

ParseResult ParseRegistryText(std::string_view text) {
    // Room for the keys at once, so that their slots and index are not copied while they grow.
    size_t keyLines = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (text[at] == '[') ++keyLines;
        at = end + 1;
    }
    RegistryReader reader(keyLines);
    reader.Feed(text);
    return reader.Finish();
}

std::string FormatRegistryText(const Tree& tree) {
    std::string text;
    FormatRegistryText(tree, [&text](std::string_view piece) { text += piece; });
    return text;
}

void FormatRegistryText(const Tree& tree, const std::function<void(std::string_view piece)>& sink) {
    constexpr size_t kPiece = 64 * 1024;
    std::string out(kHeader);
    out += '\n';
    std::vector<size_t> chain;
    for (const size_t number : tree.Order()) {
        if (tree.ParentOf(number) == Tree::npos && tree.NameOf(number).empty()) continue;  // no path
        chain.clear();
        for (size_t n = number; n != Tree::npos; n = tree.ParentOf(n)) chain.push_back(n);
        out += '[';
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (it != chain.rbegin()) out += '\\';
            PutEscaped(out, tree.NameOf(*it), true);
        }
        out += "]\n";
        if (out.size() >= kPiece) {
            sink(out);
            out.clear();
        }
        const Key* key = tree.HasValues(number) ? &tree.KeyOf(number) : nullptr;
        if (!key) continue;
        for (const auto& [vf, v] : key->values) {
            if (v.name.empty()) {
                out += '@';
            } else {
                out += '"';
                PutEscaped(out, v.name, false);
                out += '"';
            }
            out += '=';
            switch (v.type) {
            case ValueType::String:
                out += "string:\"";
                PutEscaped(out, v.data, false);
                out += '"';
                break;
            case ValueType::DWord: {
                uint32_t n = 0;
                for (size_t i = 0; i < 4 && i < v.data.size(); ++i)
                    n |= static_cast<uint32_t>(static_cast<uint8_t>(v.data[i])) << (8 * i);
                char buf[16];
                std::snprintf(buf, sizeof buf, "dword:%08X", n);
                out += buf;
                break;
            }
            case ValueType::Binary:
            case ValueType::None:
                out += "binary(" + std::to_string(v.data.size()) + "):";
                for (char c : v.data) PutHexByte(out, static_cast<uint8_t>(c));
                break;
            }
            out += '\n';
        }
    }
    out += kEnd;
    out += '\n';
    sink(out);
}

}  // namespace platform::registry
