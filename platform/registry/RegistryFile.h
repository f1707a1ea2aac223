// The registry's stored form: a tree of keys with typed values, and its text file.
//
// File format (one line each, "\n" ends every line):
//   SPRALLION REGISTRY 1
//   [HKEY_CURRENT_USER\SOFTWARE\Quorvex]      a key: its full path from the root
//   @=string:"text"                            the key's unnamed default value
//   "Name"=string:"text"                       a named string value
//   "Count"=dword:0000001F                     a 32-bit value, exactly 8 hex digits
//   "Blob"=binary(3):0A0B0C                    binary data, its byte count, then 2 hex digits a byte
//   END                                        the file is complete
// Names and texts are bytes; '"', '%', '[', ']', '\' in names (in texts: '"' and '%') and every
// byte below 32 or above 126 are written as %HH. A reader stops at the first line that is not
// sound and keeps everything before it, so a damaged or truncated file loses only its tail.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

// Windows' numbers for the value types.
enum class ValueType : uint32_t { None = 0, String = 1, Binary = 3, DWord = 4 };

struct Value {
    std::string name;  // as first written; "" is the default value
    ValueType type = ValueType::None;
    std::string data;  // the string, the 4 little-endian bytes of a DWORD, or the binary bytes

    friend bool operator==(const Value&, const Value&) = default;
};

struct Key {
    std::string path;  // full path as first written, components separated by '\'
    std::map<std::string, Value> values;  // by folded name

    friend bool operator==(const Key&, const Key&) = default;
};

// Every key by folded full path. A key's parents are present whenever it is.
//
// Lean, so that a wide registry costs a few times its file: a key keeps only its own name (in one
// buffer of names, back to back) and its parent's number, a slot and a place in a hash index of
// folded full paths; its `Key` (full path and values) is made only when it gets values or is asked
// for. Key numbers stay valid until a key is removed; a parent's number is below its children's.
class Tree {
public:
    Tree();
    ~Tree();
    Tree(const Tree& other);
    Tree& operator=(const Tree& other);
    Tree(Tree&&) noexcept;
    Tree& operator=(Tree&&) noexcept;

    size_t KeyCount() const { return slots_.size(); }
    // Components of the deepest key's path (the root counts); 0 without keys.
    size_t Depth() const;
    // The number of a key by its normalized full path, folded; npos when absent.
    size_t Find(std::string_view foldedPath) const;
    // Finds or makes a key and its missing parents (the path split at '\'); answers its number.
    // `created`, when given, grows by the length of the full path of every key made.
    size_t Make(const std::vector<std::string>& parts, size_t* created = nullptr);
    // A key's own name (the last part of its path) and its parent's number (npos for a root).
    std::string_view NameOf(size_t number) const;
    size_t ParentOf(size_t number) const;
    // The full path of a key, as first written.
    std::string PathOf(size_t number) const;
    // A key with its values, made on first use.
    Key& KeyOf(size_t number) const;
    // Whether a key was made, so that it may hold values.
    bool HasValues(size_t number) const { return slots_.at(number).key != kNoKey; }
    // Removes a key and every key below it.
    void RemoveWithChildren(size_t number);
    // The key numbers with every parent before its children and the children of one parent in
    // the order of their folded names.
    std::vector<size_t> Order() const;
    // The children of a key (npos: the roots) in the order of their folded names.
    std::vector<size_t> ChildrenOf(size_t number) const;
    // Room for `keys` more keys whose names take `nameBytes` bytes.
    void Reserve(size_t keys, size_t nameBytes);

    friend bool operator==(const Tree& a, const Tree& b);

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Slot {
        uint32_t parent = kNone;    // a root has none
        uint32_t at = 0, size = 0;  // the name in names_
        uint32_t key = kNone;       // in keys_, once made
    };
    static constexpr uint32_t kNoKey = kNone;

    size_t AddSlot(size_t parent, std::string_view name);
    bool Matches(size_t number, std::string_view foldedPath) const;
    uint64_t HashOf(size_t number) const;
    void Index(size_t number, uint64_t hash);
    void Rehash(size_t capacity);

    std::string names_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> index_;  // open addressing by folded full path: key number + 1, 0 empty
    mutable std::vector<std::unique_ptr<Key>> keys_;
};

// Bounds of a sound file (a file past them is damaged, like one past its size limit): keys nest at
// most kMaxKeyDepth deep (the root counts), and the full paths of all keys, each stored whole,
// add up to at most kMaxKeyPathBytes, so the tree and the file written from it stay linear in
// the file read.
constexpr size_t kMaxKeyDepth = 64;
constexpr size_t kMaxKeyPathBytes = size_t{16} << 20;

// The fold used for every name comparison.
std::string FoldName(std::string_view name);

struct ParseResult {
    Tree tree;
    bool sound = true;     // the whole file was read
    int badLine = 0;       // 1-based line where reading stopped, when not sound
    std::string problem;   // what was wrong there
};

ParseResult ParseRegistryText(std::string_view text);
std::string FormatRegistryText(const Tree& tree);
// The text of FormatRegistryText in pieces as they are made, so that a writer needs no copy of the
// whole file.
void FormatRegistryText(const Tree& tree, const std::function<void(std::string_view piece)>& sink);

// Reads a registry file as its bytes come, line by line, so that a reader needs no copy of the
// whole file: ParseRegistryText of all the bytes fed, as Finish answers it.
class RegistryReader {
public:
    // `expectedKeys`: room made for that many keys at once.
    explicit RegistryReader(size_t expectedKeys = 0);
    // Takes the next bytes; false once reading stopped at a line that is not sound.
    bool Feed(std::string_view bytes);
    // After the last bytes: the tree read, and where and why reading stopped.
    ParseResult Finish();
    // Lines read whole so far.
    int Lines() const { return lineNo_; }

private:
    bool Line(std::string_view line);
    bool Fail(int line, std::string problem);

    ParseResult result_;
    std::string pending_;  // the start of a line whose end has not come yet
    size_t current_ = Tree::npos;
    size_t pathBytes_ = 0;
    bool ended_ = false, stopped_ = false;
    int lineNo_ = 0;
};

// Tree helpers used by the store and the reader.
Key* FindKey(Tree& tree, std::string_view fullPath);
const Key* FindKey(const Tree& tree, std::string_view fullPath);
// Creates the key and its missing parents; answers the key. `created`, when given, grows by the
// length of the full path of every key made.
Key& CreateKey(Tree& tree, std::string_view fullPath, size_t* created = nullptr);
// Removes the key and every key below it; false when it did not exist.
bool RemoveKey(Tree& tree, std::string_view fullPath);
// The names of the direct children of a key.
std::vector<std::string> ChildNames(const Tree& tree, std::string_view fullPath);
// A value of a key by name (nullptr when absent).
const Value* FindValue(const Key& key, std::string_view name);
// Sets a value, keeping the case of a name already there; answers whether anything changed.
bool SetValue(Key& key, std::string_view name, ValueType type, std::string data);

// Splits a path at '\', dropping empty components; joins with '\'.
std::vector<std::string> SplitPath(std::string_view path);
std::string JoinPath(const std::vector<std::string>& parts);

}  // namespace platform::registry
