/*
 * Returns the stored equal copy, or else stores text, first emptying the whole pool once kMaxTexts
 * are held.
 */
#include "TextPool.h"

QString TextPool::shared(const QString &text)
{
    const auto found = m_texts.constFind(text);
    if (found != m_texts.cend())
        return *found;
    if (m_texts.size() >= kMaxTexts)
        m_texts.clear();
    m_texts.insert(text);
    return text;
}
