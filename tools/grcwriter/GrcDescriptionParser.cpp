/*
 * Turns the line-based description text into a GrcDescLibrary. tokenize cuts each line into
 * tokens, and a Statement hands them out left to right with type checks. DescriptionReader keeps
 * the library being built and attaches each statement to the last item, that item's last path or
 * that path's last figure, so a child statement before its parent fails. Any problem throws
 * DescriptionError, which parseGrcDescription turns into a message with the line number, stopping
 * at the first problem.
 */
#include "GrcDescriptionParser.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Keeps the message as a QString as well, so the report uses the original text rather than
// converting the std::string copy back.
class DescriptionError : public std::runtime_error
{
public:
    explicit DescriptionError(const QString &text)
        : std::runtime_error(text.toStdString()), message(text)
    {}
    QString message;
};

// Splits on white space and stops at an unquoted '#'. A quoted run joins the token with one
// leading '"' marker and loses its closing quote, and inside it a backslash takes the next
// character literally. Example: info "a \"b\" # c" gives the tokens info and "a "b" # c.
QStringList tokenize(const QString &line)
{
    QStringList tokens;
    QString current;
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < line.size()) {
                current += line[++i];
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'#') {
            break;
        } else if (c == u'"') {
            quoted = true;
            inToken = true;
            // text() checks for this marker, so an empty "" still yields a token and a bare number
            // is never taken as text.
            current += u'"'; // marks the token as quoted text
        } else if (c.isSpace()) {
            if (inToken)
                tokens << current;
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    // A line that ends inside quotes is rejected instead of being closed silently.
    if (quoted)
        throw DescriptionError(QStringLiteral("unterminated text"));
    if (inToken)
        tokens << current;
    return tokens;
}

// Hands out one line's tokens in order. Each reader consumes the next token and throws if it is
// missing or malformed, so the order of arguments in the text must match the order of the calls.
class Statement
{
public:
    explicit Statement(QStringList tokens) : m_tokens(std::move(tokens)) {}

    QString keyword() { return take(); }
    bool atEnd() const { return m_next >= m_tokens.size(); }
    QString peek() const { return atEnd() ? QString() : m_tokens[m_next]; }

    QString take()
    {
        if (atEnd())
            throw DescriptionError(QStringLiteral("a value is missing"));
        return m_tokens[m_next++];
    }

    double number()
    {
        const QString token = take();
        bool ok = false;
        const double value = token.toDouble(&ok);
        if (!ok)
            throw DescriptionError(QStringLiteral("\"%1\" is not a number").arg(token));
        return value;
    }

    // Rejects non-numeric tokens and values outside [minimum, maximum]. toLongLong fails on a
    // decimal point, so "3.0" is refused where a whole number is expected.
    qint64 integer(qint64 minimum, qint64 maximum)
    {
        const QString token = take();
        bool ok = false;
        const qint64 value = token.toLongLong(&ok);
        if (!ok || value < minimum || value > maximum)
            throw DescriptionError(QStringLiteral("\"%1\" is not a whole number from %2 to %3")
                                       .arg(token)
                                       .arg(minimum)
                                       .arg(maximum));
        return value;
    }

    // The range check in integer() makes these casts exact, so 256 is rejected instead of wrapping
    // to 0.
    quint8 byte() { return quint8(integer(0, 255)); }
    qint32 int32() { return qint32(integer(INT32_MIN, INT32_MAX)); }

    QString text()
    {
        const QString token = take();
        if (!token.startsWith(u'"'))
            throw DescriptionError(QStringLiteral("expected a quoted text, found %1").arg(token));
        // Drops the marker added by tokenize, leaving the text exactly as it stood between the
        // quotes.
        return token.mid(1);
    }

    // A braced initialiser evaluates its elements left to right, so the three numbers are read as
    // red, green and blue in that order.
    GrcDescColour colour() { return {byte(), byte(), byte()}; }

    GrcDescStamp stamp()
    {
        // The date is required, and the time and its fraction are optional. A capture that did not
        // match is empty, which toInt turns into 0, so "2024-05-01" means midnight. The fraction
        // is read as a whole number, so ".5" is 5 ms, not 500. No field is range-checked, so month
        // 13 passes through.
        static const QRegularExpression pattern(
            QStringLiteral(R"(^(\d+)-(\d+)-(\d+)(?:T(\d+):(\d+):(\d+)(?:\.(\d+))?)?$)"));
        const QString token = take();
        const auto match = pattern.match(token);
        if (!match.hasMatch())
            throw DescriptionError(QStringLiteral("\"%1\" is not a date").arg(token));
        const auto part = [&](int index) { return match.captured(index).toInt(); };
        return {part(1), part(2), part(3), part(4), part(5), part(6), part(7)};
    }

    // Maps "closed" to 1 and "open" to 0, and reads any other token as a byte kind. peek leaves
    // the token in place so that byte() can read it, and at the end of the line byte() reports the
    // missing value.
    quint8 figureKind()
    {
        const QString token = peek();
        if (token == QLatin1String("closed") || token == QLatin1String("open")) {
            take();
            return token == QLatin1String("closed") ? 1 : 0;
        }
        return byte();
    }

    // Runs after every statement so that stray trailing tokens are an error instead of being
    // ignored.
    void expectEnd() const
    {
        if (!atEnd())
            throw DescriptionError(QStringLiteral("unexpected \"%1\"").arg(m_tokens[m_next]));
    }

private:
    QStringList m_tokens;
    qsizetype m_next = 0;
};

class DescriptionReader
{
public:
    // Dispatches on the first token. Library-level statements are handled here. The rest are tried
    // as item, path and figure statements in turn, and each returns false for keywords it does not
    // own.
    void statement(Statement &s)
    {
        const QString keyword = s.keyword();
        if (keyword == QLatin1String("stamp")) {
            m_library.stamp = s.stamp();
        } else if (keyword == QLatin1String("header")) {
            m_library.headerValue = s.int32();
        } else if (keyword == QLatin1String("item")) {
            GrcDescItem item;
            item.name = s.text();
            // An item takes the library stamp current at this point, so a stamp line affects only
            // items started after it; a later "stamps" statement overrides both.
            item.stamp1 = item.stamp2 = m_library.stamp;
            m_library.items.push_back(item);
        } else if (!itemStatement(keyword, s) && !pathStatement(keyword, s) &&
                   !figureStatement(keyword, s)) {
            throw DescriptionError(QStringLiteral("unknown statement \"%1\"").arg(keyword));
        }
        s.expectEnd();
    }

    GrcDescLibrary library() const { return m_library; }

private:
    // Every item statement targets the most recent item. path() and figure() go one level deeper
    // the same way, and each fails with its own message when the level above has nothing started.
    GrcDescItem &item()
    {
        if (m_library.items.empty())
            throw DescriptionError(QStringLiteral("no item started"));
        return m_library.items.back();
    }

    GrcDescPath &path()
    {
        if (item().paths.empty())
            throw DescriptionError(QStringLiteral("no path started"));
        return item().paths.back();
    }

    GrcDescFigure &figure()
    {
        if (path().figures.empty())
            throw DescriptionError(QStringLiteral("no figure started"));
        return path().figures.back();
    }

    bool itemStatement(const QString &keyword, Statement &s)
    {
        if (keyword == QLatin1String("version")) {
            item().version = s.int32();
        } else if (keyword == QLatin1String("stamps")) {
            item().stamp1 = s.stamp();
            item().stamp2 = s.stamp();
        } else if (keyword == QLatin1String("info")) {
            item().info = s.text();
        } else if (keyword == QLatin1String("extra")) {
            item().extraInfo = s.text();
        } else if (keyword == QLatin1String("origin")) {
            item().originX = s.number();
            item().originY = s.number();
        } else if (keyword == QLatin1String("flag")) {
            item().flag = s.byte();
        } else if (keyword == QLatin1String("marker")) {
            item().markerSize = s.number();
        } else if (keyword == QLatin1String("colour")) {
            item().colour = s.colour();
        } else if (keyword == QLatin1String("path")) {
            // Starts an empty path with no fill, outline or data; later path statements and
            // figures attach to it.
            item().paths.emplace_back();
        } else if (keyword == QLatin1String("cv")) {
            // Adds a whole path at once: no figures, no fill or outline, and a data record with
            // default version and kind, tag "CV" and the two numbers. Later path statements apply
            // to it because it is now the last path.
            GrcDescPath cvPath;
            cvPath.data = GrcDescData{};
            cvPath.data->tag = QStringLiteral("CV");
            cvPath.data->number = s.number();
            cvPath.data->value = s.number();
            item().paths.push_back(cvPath);
        } else {
            return false;
        }
        return true;
    }

    bool pathStatement(const QString &keyword, Statement &s)
    {
        if (keyword == QLatin1String("fill")) {
            path().fill = s.colour();
        } else if (keyword == QLatin1String("outline")) {
            path().outline = s.colour();
            path().outlineWidth = s.number();
        } else if (keyword == QLatin1String("data")) {
            path().data = dataRecord(s);
        } else {
            return false;
        }
        return true;
    }

    // Reads key-value pairs in any order until the line ends. A repeated key keeps its last value,
    // and an omitted key keeps the GrcDescData default.
    static GrcDescData dataRecord(Statement &s)
    {
        GrcDescData data;
        while (!s.atEnd()) {
            const QString key = s.take();
            if (key == QLatin1String("tag"))
                data.tag = s.text();
            else if (key == QLatin1String("number"))
                data.number = s.number();
            else if (key == QLatin1String("value"))
                data.value = s.number();
            else if (key == QLatin1String("version"))
                data.version = s.int32();
            else if (key == QLatin1String("kind"))
                data.kind = qint16(s.integer(INT16_MIN, INT16_MAX));
            else if (key == QLatin1String("colour"))
                data.colour = s.colour();
            else if (key == QLatin1String("extra"))
                data.extra = s.int32();
            else
                throw DescriptionError(QStringLiteral("unknown data field \"%1\"").arg(key));
        }
        return data;
    }

    bool figureStatement(const QString &keyword, Statement &s)
    {
        // Starts a figure with no segments; line, curve and segment statements append to it until
        // the next figure starts.
        if (keyword == QLatin1String("figure")) {
            GrcDescFigure started;
            started.kind = s.figureKind();
            started.startX = s.number();
            started.startY = s.number();
            path().figures.push_back(started);
        } else if (keyword == QLatin1String("line")) {
            figure().segments.push_back(lineTo(s.number(), s.number()));
        } else if (keyword == QLatin1String("curve") || keyword == QLatin1String("segment")) {
            GrcDescSegment segment;
            if (keyword == QLatin1String("segment")) {
                segment.kind = s.byte();
                segment.secondByte = s.byte();
            } else {
                segment.kind = 2;
            }
            segment.x = s.number();
            segment.y = s.number();
            if (segment.kind > 1) {
                for (double &control : segment.controls)
                    control = s.number();
            }
            figure().segments.push_back(segment);
        } else if (keyword == QLatin1String("rect")) {
            const double x = s.number(), y = s.number(), w = s.number(), h = s.number();
            // Example: "rect 0 0 10 5" starts at (0,0) and adds lines to (10,0), (10,5) and (0,5);
            // no point repeats the start.
            path().figures.push_back(polygon(1, {x, y, x + w, y, x + w, y + h, x, y + h}));
        } else if (keyword == QLatin1String("circle")) {
            const double cx = s.number(), cy = s.number(), r = s.number();
            // Builds a regular polygon with 16 corners unless a count from 3 to 360 follows,
            // starting at angle 0 with the angle increasing. Example: "circle 0 0 2 4" gives about
            // (2,0), (0,2), (-2,0) and (0,-2).
            const int corners = s.atEnd() ? 16 : int(s.integer(3, 360));
            std::vector<double> points;
            for (int i = 0; i < corners; ++i) {
                const double angle = 2 * std::numbers::pi * i / corners;
                points.push_back(cx + r * std::cos(angle));
                points.push_back(cy + r * std::sin(angle));
            }
            path().figures.push_back(polygon(1, points));
        } else if (keyword == QLatin1String("poly")) {
            const quint8 kind = s.figureKind();
            std::vector<double> points;
            while (!s.atEnd())
                points.push_back(s.number());
            // Requires at least two coordinate pairs and no unpaired coordinate, so polygon() can
            // read the first pair.
            if (points.size() < 4 || points.size() % 2 != 0)
                throw DescriptionError(QStringLiteral("a polygon needs pairs of coordinates"));
            path().figures.push_back(polygon(kind, points));
        } else {
            return false;
        }
        return true;
    }

    static GrcDescSegment lineTo(double x, double y)
    {
        GrcDescSegment segment;
        segment.x = x;
        segment.y = y;
        return segment;
    }

    // The first pair becomes the start point and each following pair a straight segment; the
    // caller must supply at least two numbers.
    static GrcDescFigure polygon(quint8 kind, const std::vector<double> &points)
    {
        GrcDescFigure result;
        result.kind = kind;
        result.startX = points[0];
        result.startY = points[1];
        for (std::size_t i = 2; i + 1 < points.size(); i += 2)
            result.segments.push_back(lineTo(points[i], points[i + 1]));
        return result;
    }

    GrcDescLibrary m_library;
};

} // namespace

std::optional<GrcDescLibrary> parseGrcDescription(const QString &text, QString &error)
{
    DescriptionReader reader;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            const QStringList tokens = tokenize(lines[i]);
            if (tokens.isEmpty())
                continue;
            Statement statement(tokens);
            reader.statement(statement);
        } catch (const DescriptionError &problem) {
            error = QStringLiteral("line %1: %2").arg(i + 1).arg(problem.message);
            return std::nullopt;
        }
    }
    return reader.library();
}
