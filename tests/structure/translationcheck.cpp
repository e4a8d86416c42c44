// Checks the translation files against the code.
//
// tr() looks a text up under the meta-object class name of the class it is
// called in (namespace included), QCoreApplication::translate under the
// context it names. A .ts context spelt any other way is never found, and
// nothing at run time says so: the text simply stays English. This program
//  1. asks moc for the class name of every Q_OBJECT / Q_GADGET class,
//  2. asks lupdate for the texts of the code and their contexts (on a copy of
//     the sources whose "namespace a::b {" is spelt "namespace a { namespace
//     b {", which lupdate of Qt 5 does not understand),
//  3. fails when a context of a .ts file names neither a class of the code nor
//     a context the code uses, or when a text of the code has no Chinese
//     translation and is not in the allow-list (texts that stay English,
//     each with its reason; an entry that matches nothing fails too).
//
// translationcheck --source DIR --folders a,b,... --translations DIR
//                  --allow FILE --work DIR --moc PATH --lupdate PATH
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cstdio>
#include <vector>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

struct Message
{
    QString context;
    QString source;
    QString comment;
    QStringList translations; // one, or the plural forms
    bool unfinishedOrVanished = false;
};

QString key(const QString &context, const QString &source, const QString &comment)
{
    return context + QChar(1) + source + QChar(1) + comment;
}

// Reads a .ts file; false (with a reason) when it is no well-formed TS file.
bool readTs(const QString &path, std::vector<Message> *messages, QStringList *contexts, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    QXmlStreamReader xml(&f);
    QString context;
    Message current;
    bool inMessage = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("context")) {
                context.clear();
            } else if (name == QLatin1String("name") && !inMessage) {
                context = xml.readElementText();
                contexts->append(context);
            } else if (name == QLatin1String("message")) {
                inMessage = true;
                current = Message();
                current.context = context;
            } else if (inMessage && name == QLatin1String("source")) {
                current.source = xml.readElementText();
            } else if (inMessage && name == QLatin1String("comment")) {
                current.comment = xml.readElementText();
            } else if (inMessage && name == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                current.unfinishedOrVanished = type == QLatin1String("vanished")
                    || type == QLatin1String("obsolete");
                bool hasForms = false;
                QString text;
                while (!(xml.isEndElement() && xml.name() == QLatin1String("translation")) && !xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                        hasForms = true;
                        current.translations.append(xml.readElementText());
                    } else if (xml.isCharacters() && !hasForms) {
                        text += xml.text();
                    }
                }
                if (!hasForms)
                    current.translations.append(text);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            inMessage = false;
            messages->push_back(current);
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

// Copies a source file, spelling nested namespace definitions the old way on
// the same line, so that line numbers stay and lupdate sees the namespaces.
QString expandNamespaces(const QString &text)
{
    static const QRegularExpression nested(QStringLiteral(
        R"(\Gnamespace\s+([A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)+)\s*\{)"));
    QString result;
    result.reserve(text.size() + 256);
    std::vector<int> extraClosers; // per open brace: braces to add when it closes
    const int n = text.size();
    int i = 0;
    auto startsWord = [&](int at) { return at == 0 || !(text[at - 1].isLetterOrNumber() || text[at - 1] == QLatin1Char('_')); };
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('/')) {
            const int end = text.indexOf(QLatin1Char('\n'), i);
            const int stop = end < 0 ? n : end;
            result += text.midRef(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            result += text.midRef(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('R') && i + 1 < n && text[i + 1] == QLatin1Char('"') && startsWord(i)) {
            const int open = text.indexOf(QLatin1Char('('), i + 2);
            const QString delimiter = open < 0 ? QString() : text.mid(i + 2, open - i - 2);
            const int end = open < 0 ? -1 : text.indexOf(QLatin1Char(')') + delimiter + QLatin1Char('"'), open);
            const int stop = end < 0 ? n : end + delimiter.size() + 2;
            result += text.midRef(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && text[j] != c && text[j] != QLatin1Char('\n')) {
                if (text[j] == QLatin1Char('\\'))
                    ++j;
                ++j;
            }
            const int stop = qMin(n, j + 1);
            result += text.midRef(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('n') && startsWord(i)) {
            const auto m = nested.match(text, i);
            if (m.hasMatch()) {
                const QStringList parts = m.captured(1).split(QStringLiteral("::"));
                QStringList opened;
                for (const QString &p : parts)
                    opened << QStringLiteral("namespace %1 {").arg(p.trimmed());
                result += opened.join(QLatin1Char(' '));
                extraClosers.push_back(parts.size() - 1);
                i = m.capturedEnd();
            } else {
                result += c;
                ++i;
            }
        } else if (c == QLatin1Char('{')) {
            extraClosers.push_back(0);
            result += c;
            ++i;
        } else if (c == QLatin1Char('}')) {
            int extra = 0;
            if (!extraClosers.empty()) {
                extra = extraClosers.back();
                extraClosers.pop_back();
            }
            result += c;
            for (int k = 0; k < extra; ++k)
                result += QLatin1String(" }");
            ++i;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

// The class names moc gives the meta-objects of one file.
QStringList mocClassNames(const QString &moc, const QString &file, const QStringList &includes, QString *error)
{
    QProcess p;
    QStringList args{QStringLiteral("-nw")};
    for (const QString &dir : includes)
        args << QStringLiteral("-I") + dir;
    p.start(moc, args << file);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("moc failed on %1: %2").arg(file, QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }
    // Each meta-object's string table starts with the class name; the
    // literal's length is given on its first line.
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression table(QStringLiteral(
        R"re(QT_MOC_LITERAL\(0, 0, (\d+)\)[^\n]*\n(?:[^\n]*\n)*?\s*\},\s*\n\s*"((?:[^"\\]|\\.)*)")re"));
    QStringList names;
    auto it = table.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        names << m.captured(2).left(m.captured(1).toInt());
    }
    return names;
}

struct AllowEntry
{
    QString context;
    QString source;
    bool used = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QHash<QString, QString> opt;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        opt.insert(args[i], args[i + 1]);
    for (const char *required : {"--source", "--folders", "--translations", "--allow", "--work", "--moc", "--lupdate"}) {
        if (!opt.contains(QLatin1String(required))) {
            out() << "missing option " << required << "\n";
            return 2;
        }
    }
    const QDir source(opt.value(QStringLiteral("--source")));
    const QString work = opt.value(QStringLiteral("--work"));
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString copyRoot = work + QStringLiteral("/src");

    // 1 and 2: class names and the copy of the sources.
    QSet<QString> classes;
    QSet<QString> literalContexts;
    const QRegularExpression literalTranslate(QStringLiteral(R"re(translate\(\s*"([^"]+)")re"));
    QStringList copied;
    for (const QString &folder : opt.value(QStringLiteral("--folders")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QDirIterator it(source.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString text = readText(path);
            for (auto m = literalTranslate.globalMatch(text); m.hasNext();)
                literalContexts.insert(m.next().captured(1));
            if (text.contains(QLatin1String("Q_OBJECT")) || text.contains(QLatin1String("Q_GADGET"))) {
                QString error;
                // Signals declared through macros need the headers that define them.
                const QStringList names = mocClassNames(
                    opt.value(QStringLiteral("--moc")), path,
                    {source.path(), source.filePath(QStringLiteral("mirel/include"))}, &error);
                if (!error.isEmpty()) {
                    out() << error << "\n";
                    return 2;
                }
                for (const QString &name : names)
                    classes.insert(name);
            }
            const QString target = copyRoot + QLatin1Char('/') + source.relativeFilePath(path);
            if (!writeText(target, expandNamespaces(text))) {
                out() << "cannot write " << target << "\n";
                return 2;
            }
            copied << target;
        }
    }
    const QString listFile = work + QStringLiteral("/files.lst");
    writeText(listFile, copied.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QString codeTs = work + QStringLiteral("/code.ts");
    QProcess lupdate;
    lupdate.start(opt.value(QStringLiteral("--lupdate")),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-I"), copyRoot, QLatin1Char('@') + listFile, QStringLiteral("-ts"), codeTs});
    if (!lupdate.waitForFinished(300000) || lupdate.exitCode() != 0) {
        out() << "lupdate failed: " << QString::fromLocal8Bit(lupdate.readAllStandardError()) << "\n";
        return 2;
    }
    writeText(work + QStringLiteral("/lupdate.log"), QString::fromLocal8Bit(lupdate.readAllStandardError()));
    QStringList sortedClasses(classes.begin(), classes.end());
    sortedClasses.sort();
    writeText(work + QStringLiteral("/classes.txt"), sortedClasses.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    std::vector<Message> code;
    QStringList codeContextList;
    QString error;
    if (!readTs(codeTs, &code, &codeContextList, &error)) {
        out() << error << "\n";
        return 2;
    }
    // A class whose namespace lupdate could not work out keeps its bare name;
    // tr() uses the full one.
    auto fullName = [&](const QString &context) {
        // A bare name that the code itself spells out (QCoreApplication::translate
        // with a literal context, as the hand-written forms do) is looked up as
        // written, not under the class of the same name.
        if (classes.contains(context) || literalContexts.contains(context))
            return context;
        QString found;
        for (const QString &c : classes) {
            if (c.endsWith(QStringLiteral("::") + context)) {
                if (!found.isEmpty())
                    return context; // ambiguous: leave it
                found = c;
            }
        }
        return found.isEmpty() ? context : found;
    };
    QSet<QString> codeContexts;
    for (Message &m : code) {
        m.context = fullName(m.context);
        codeContexts.insert(m.context);
    }

    int faults = 0;

    // 3a: every context of every translation file is one the code looks up.
    QMap<QString, Message> chinese; // by key
    const QDir tsDir(opt.value(QStringLiteral("--translations")));
    const QStringList tsFiles = tsDir.entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
    if (tsFiles.isEmpty()) {
        out() << "no .ts files in " << tsDir.path() << "\n";
        return 2;
    }
    for (const QString &name : tsFiles) {
        std::vector<Message> messages;
        QStringList contexts;
        if (!readTs(tsDir.filePath(name), &messages, &contexts, &error)) {
            out() << error << "\n";
            ++faults;
            continue;
        }
        for (const QString &context : contexts) {
            if (classes.contains(context) || codeContexts.contains(context))
                continue;
            const QString full = fullName(context);
            out() << name << ": context \"" << context << "\" names no class or context of the code";
            if (full != context)
                out() << " (tr() looks its texts up under \"" << full << "\")";
            out() << "\n";
            ++faults;
        }
        if (name.endsWith(QLatin1String("_zh-CN.ts"))) {
            for (const Message &m : messages) {
                bool translated = !m.unfinishedOrVanished && !m.translations.isEmpty();
                // A "translation" that repeats English words is none.
                static const QRegularExpression words(QStringLiteral("[A-Za-z]{2}"));
                for (const QString &t : m.translations)
                    translated = translated && !t.trimmed().isEmpty()
                        && !(t == m.source && words.match(t).hasMatch());
                if (translated)
                    chinese.insert(key(m.context, m.source, m.comment), m);
            }
        }
    }

    // 3b: every text of the code has its Chinese translation or a reason.
    QMap<QString, AllowEntry> allowed;
    QMap<QString, AllowEntry> aliases; // lupdate's context -> the one looked up
    {
        const QString path = opt.value(QStringLiteral("--allow"));
        const QStringList lines = readText(path).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList parts = line.split(QStringLiteral(" | "));
            if (parts.size() != 3 || parts[2].trimmed().isEmpty()) {
                out() << path << ":" << i + 1
                      << ": an entry is \"context | text | reason\" or \"alias context | context | reason\"\n";
                ++faults;
                continue;
            }
            if (parts[0].startsWith(QLatin1String("alias "))) {
                aliases.insert(parts[0].mid(6).trimmed(), AllowEntry{parts[1].trimmed(), QString()});
                continue;
            }
            allowed.insert(key(parts[0].trimmed(), parts[1].trimmed(), QString()),
                           AllowEntry{parts[0].trimmed(), parts[1].trimmed()});
        }
    }
    // Texts of a namespace's own tr(), which translates under a context of
    // its choosing, are looked up there.
    for (Message &m : code) {
        auto alias = aliases.find(m.context);
        if (alias != aliases.end()) {
            alias->used = true;
            m.context = alias->context;
        }
    }
    for (auto alias = aliases.cbegin(); alias != aliases.cend(); ++alias) {
        if (!alias->used) {
            out() << "allow-list alias matches no context of the code: " << alias.key() << "\n";
            ++faults;
        }
    }
    int texts = 0;
    for (const Message &m : code) {
        ++texts;
        if (chinese.contains(key(m.context, m.source, m.comment)))
            continue;
        auto allow = allowed.find(key(m.context, m.source, QString()));
        if (allow != allowed.end()) {
            allow->used = true;
            continue;
        }
        out() << "no Chinese translation: context \"" << m.context << "\" text \"" << m.source << "\"";
        if (!m.comment.isEmpty())
            out() << " (" << m.comment << ")";
        out() << "\n";
        ++faults;
    }
    for (const AllowEntry &entry : allowed) {
        if (!entry.used) {
            out() << "allow-list entry matches no text of the code: " << entry.context << " | " << entry.source << "\n";
            ++faults;
        }
    }
    out() << texts << " texts in " << codeContexts.size() << " contexts, " << classes.size() << " classes, "
          << tsFiles.size() << " translation files: " << faults << " faults\n";
    return faults == 0 ? 0 : 1;
}
