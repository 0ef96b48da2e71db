#pragma once
// The command tree: each command's header pattern and what it does when set and when asked.
// A pattern names its nodes in mixed case (capitals: the short form), separated by ':';
// a '#' after a node takes a numeric suffix, 1 when left out; a node in brackets may be left
// out (`SYSTem:ERRor[:NEXT]`); a common command begins with '*'.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "remote/ScpiCall.h"
#include "remote/ScpiParser.h"

using ScpiHandler = std::function<void(ScpiCall&)>;

class ScpiTree {
public:
    // `set` runs the command, `query` answers its query form; either may be empty, and that
    // form is then an undefined header. Each suffix of the pattern lies in [1, highestSuffix].
    void Add(std::string_view pattern, ScpiHandler set, ScpiHandler query, int highestSuffix = 1);

    // Carries `command` out: a query's answer, and the error (0 for none): -113 for a header
    // the tree does not hold, -114 for a suffix outside its range.
    void Run(const ScpiCommand& command, std::string& answer, int& error) const;

private:
    struct PatternNode {
        std::string MixedCase;
        bool TakesSuffix = false;
        bool Optional = false;
    };
    struct Entry {
        bool Common = false;
        std::vector<PatternNode> Nodes;
        ScpiHandler Set;
        ScpiHandler Query;
        int HighestSuffix = 1;
    };

    // The suffixes of `path` when it matches `entry` from node `at` on.
    static bool Matches(const Entry& entry, std::size_t node,
                        const std::vector<ScpiHeaderNode>& path, std::size_t at,
                        std::vector<int>& suffixes);

    std::vector<Entry> entries_;
};
