#pragma once

#include <QSet>
#include <QString>

// Hands out one shared copy of each text seen recently, so that many rows saying the same thing
// ("C CV Read", "'c'") hold one string between them instead of one allocation each. At most
// kMaxTexts distinct texts are kept; then the pool starts afresh.
class TextPool
{
public:
    static constexpr qsizetype kMaxTexts = 4096;

    QString shared(const QString &text);
    qsizetype size() const { return m_texts.size(); }

private:
    QSet<QString> m_texts;
};
