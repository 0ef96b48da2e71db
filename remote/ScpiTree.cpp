/*
 * Keeps command patterns as lists of nodes and runs a parsed command through the first entry that
 * matches it. Add splits each pattern once; Matches walks the pattern and the command's path
 * together, backing out of optional nodes; Run checks the suffixes and calls the set or query
 * handler with a ScpiCall.
 */
#include "remote/ScpiTree.h"

#include <algorithm>
#include <stdexcept>

#include "remote/ScpiErrors.h"

void ScpiTree::Add(std::string_view pattern, ScpiHandler set, ScpiHandler query,
                   int highestSuffix) {
    Entry entry;
    // Run compares Common, so `*RST` never matches an `RST` entry.
    entry.Common = pattern.starts_with('*');
    if (entry.Common) pattern.remove_prefix(1);
    entry.Set = std::move(set);
    entry.Query = std::move(query);
    entry.HighestSuffix = highestSuffix;
    while (!pattern.empty()) {
        PatternNode node;
        if (pattern.starts_with("[:")) {
            const std::size_t close = pattern.find(']');
            if (close == std::string_view::npos) throw std::invalid_argument("unclosed [");
            node.Optional = true;
            node.MixedCase = std::string(pattern.substr(2, close - 2));
            pattern.remove_prefix(close + 1);
            if (pattern.starts_with(':')) pattern.remove_prefix(1);
        } else {
            // A plain node ends at the next ':' or '['. Example: in `TRIGger[:EDGE]:SOURce` the
            // first node is `TRIGger`.
            const std::size_t colon = std::min(pattern.find(':'), pattern.find('['));
            node.MixedCase = std::string(pattern.substr(0, colon));
            pattern.remove_prefix(colon == std::string_view::npos ? pattern.size() : colon);
            if (pattern.starts_with(':')) pattern.remove_prefix(1);
        }
        if (node.MixedCase.ends_with('#')) {
            node.TakesSuffix = true;
            node.MixedCase.pop_back();
        }
        entry.Nodes.push_back(std::move(node));
    }
    entries_.push_back(std::move(entry));
}

bool ScpiTree::Matches(const Entry& entry, std::size_t node,
                       const std::vector<ScpiHeaderNode>& path, std::size_t at,
                       std::vector<int>& suffixes) {
    // Matched only when the path is used up together with the nodes.
    if (node == entry.Nodes.size()) return at == path.size();
    const PatternNode& pattern = entry.Nodes[node];
    if (at < path.size() && MnemonicMatches(pattern.MixedCase, path[at].Mnemonic) &&
        (pattern.TakesSuffix || !path[at].Suffix)) {
        const std::size_t taken = suffixes.size();
        // A header node without a suffix counts as 1.
        if (pattern.TakesSuffix) suffixes.push_back(path[at].Suffix.value_or(1));
        if (Matches(entry, node + 1, path, at + 1, suffixes)) return true;
        // A failed branch takes its suffixes back out.
        suffixes.resize(taken);
    }
    // An optional node is skipped without using a path node. Example: `TRIG:SOUR` matches
    // `TRIGger[:EDGE]:SOURce` this way.
    return pattern.Optional && Matches(entry, node + 1, path, at, suffixes);
}

void ScpiTree::Run(const ScpiCommand& command, std::string& answer, int& error) const {
    for (const Entry& entry : entries_) {
        std::vector<int> suffixes;
        if (entry.Common != command.Common || !Matches(entry, 0, command.Path, 0, suffixes))
            continue;
        const ScpiHandler& handler = command.Query ? entry.Query : entry.Set;
        // The first matching entry without the needed handler ends the search, which gives
        // UndefinedHeader.
        if (!handler) break;
        for (const int suffix : suffixes) {
            // Example: with highestSuffix 2, `CHAN3` fails with HeaderSuffixOutOfRange before the
            // handler runs.
            if (suffix < 1 || suffix > entry.HighestSuffix) {
                error = ScpiError::HeaderSuffixOutOfRange;
                return;
            }
        }
        ScpiCall call(command, std::move(suffixes));
        handler(call);
        error = call.Error();
        if (error == ScpiError::None) answer = call.TakeAnswer();
        return;
    }
    error = ScpiError::UndefinedHeader;
}
