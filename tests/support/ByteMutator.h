#pragma once

#include <QByteArray>

#include <algorithm>
#include <random>

// Deterministic damage for the seeded mutation runs of the file readers: bit flips, bytes that
// mean something to the format, cuts, repeats and removals. A fixed seed makes every failure
// replay.
class ByteMutator
{
public:
    ByteMutator(std::mt19937::result_type seed, QByteArray meaningfulBytes)
        : m_random(seed), m_meaningful(std::move(meaningfulBytes))
    {}

    // A number from 0 to limit - 1 (0 when limit is not positive).
    qsizetype below(qsizetype limit)
    {
        return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(limit, 1) -
                                                               1)(m_random);
    }

    // One to four edits of the seed.
    QByteArray mutate(QByteArray bytes)
    {
        const int edits = 1 + int(below(4));
        for (int edit = 0; edit < edits; ++edit) {
            const qsizetype at = below(bytes.size() + 1);
            switch (below(6)) {
            case 0:
                if (at < bytes.size())
                    bytes[at] = char(bytes[at] ^ (1 << below(8)));
                break;
            case 1:
                if (!m_meaningful.isEmpty())
                    bytes.insert(at, m_meaningful.at(below(m_meaningful.size())));
                break;
            case 2:
                bytes.truncate(at);
                break;
            case 3:
                bytes.insert(at, bytes.mid(below(bytes.size()), below(64)));
                break;
            case 4:
                bytes.remove(at, below(32));
                break;
            default:
                if (at < bytes.size())
                    bytes[at] = char(below(256));
                break;
            }
        }
        return bytes;
    }

private:
    std::mt19937 m_random;
    QByteArray m_meaningful;
};
