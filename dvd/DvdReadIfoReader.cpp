#include "dvd/DvdReadIfoReader.h"

#include "dvd/DvdReference.h"
#include "dvd/IfoCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" {
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
}

namespace dvd {

struct DvdReadIfoReader::Impl {
    struct Open {
        dvd_reader_t* dvd = nullptr;
        ifo_handle_t* ifo = nullptr;
        int titleSet = 0;
    };
    QHash<QString, dvd_reader_t*> readers;  // folder -> reader (null: could not be opened)
    std::vector<Open> opens;                // handle - 1
    QStringList log;
    QStringList refusals;

    const Open* find(int handle) const
    {
        if (handle < 1 || handle > static_cast<int>(opens.size()))
            return nullptr;
        return &opens[static_cast<size_t>(handle - 1)];
    }

    // The title set's program chain table, or null when the file has none.
    const pgcit_t* chains(int handle) const
    {
        const Open* o = find(handle);
        if (!o || !o->ifo || !o->ifo->vts_pgcit || !o->ifo->vts_pgcit->pgci_srp)
            return nullptr;
        return o->ifo->vts_pgcit;
    }

    const pgc_t* chain(int handle, int index) const
    {
        const pgcit_t* table = chains(handle);
        if (!table || index < 0 || index >= table->nr_of_pgci_srp)
            return nullptr;
        return table->pgci_srp[index].pgc;
    }

    const vtsi_mat_t* attributes(int handle) const
    {
        const Open* o = find(handle);
        return o && o->ifo ? o->ifo->vtsi_mat : nullptr;
    }
};

namespace {

void logToReader(void* self, dvd_logger_level_t, const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    static_cast<DvdReadIfoReader::Impl*>(self)->log.append(QString::fromLocal8Bit(line).trimmed());
}

const dvd_logger_cb logger = {logToReader};

// A disc time in plain numbers; no time at all when its digits are not BCD.
PgcPlaybackTime plainTime(const dvd_time_t& t)
{
    const ifo::BcdTime bcd{t.hour, t.minute, t.second};
    if (ifo::BcdSeconds(bcd) < 0)
        return {};
    return {ifo::FromBcd(t.hour), ifo::FromBcd(t.minute), ifo::FromBcd(t.second)};
}

// The IFO checker's verdict on one file: empty when it holds. `walked` tells whether libdvdread
// would walk the file's tables at all: it reads nothing past a file's first bytes when they do
// not name a video manager or title set, and goes on to the backup file instead.
QString damage(const QString& path, bool* walked = nullptr)
{
    QFile f(path);
    // Information files are a few hundred kB; a size beyond 16 MB is not one.
    const QByteArray bytes = f.open(QIODevice::ReadOnly) && f.size() <= 16 * 1024 * 1024 ? f.readAll() : QByteArray();
    if (walked)
        *walked = bytes.startsWith("DVDVIDEO-VTS") || bytes.startsWith("DVDVIDEO-VMG");
    std::string reason;
    if (ifo::CheckTitleSetIfo(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), reason))
        return QString();
    return bytes.isEmpty() ? QStringLiteral("it cannot be read") : QString::fromStdString(reason);
}

QString hexId(int id)
{
    return QString::asprintf("0x%02X", id);
}

// English names of the ISO 639-1 codes found on discs; other codes are shown as they are.
QString languageName(uint16_t code)
{
    static const QHash<QString, QString> names = {
        {"en", "English"}, {"de", "German"}, {"fr", "French"}, {"es", "Spanish"}, {"it", "Italian"},
        {"nl", "Dutch"}, {"pt", "Portuguese"}, {"sv", "Swedish"}, {"da", "Danish"}, {"no", "Norwegian"},
        {"fi", "Finnish"}, {"is", "Icelandic"}, {"pl", "Polish"}, {"cs", "Czech"}, {"sk", "Slovak"},
        {"hu", "Hungarian"}, {"ro", "Romanian"}, {"bg", "Bulgarian"}, {"ru", "Russian"}, {"uk", "Ukrainian"},
        {"el", "Greek"}, {"tr", "Turkish"}, {"he", "Hebrew"}, {"ar", "Arabic"}, {"hi", "Hindi"},
        {"th", "Thai"}, {"zh", "Chinese"}, {"ja", "Japanese"}, {"ko", "Korean"}, {"hr", "Croatian"},
        {"sr", "Serbian"}, {"sl", "Slovenian"}, {"et", "Estonian"}, {"lv", "Latvian"}, {"lt", "Lithuanian"},
        {"ca", "Catalan"}, {"eu", "Basque"}, {"gl", "Galician"}, {"id", "Indonesian"}, {"ms", "Malay"},
        {"vi", "Vietnamese"}, {"fa", "Persian"}, {"la", "Latin"}, {"ga", "Irish"}, {"cy", "Welsh"}};
    const char a = static_cast<char>(code >> 8);
    const char b = static_cast<char>(code & 0xff);
    if (a < 'a' || a > 'z' || b < 'a' || b > 'z')
        return QStringLiteral("Unknown");
    const QString key = QString(QChar(a)) + QChar(b);
    return names.value(key, key);
}

} // namespace

DvdReadIfoReader::DvdReadIfoReader() : d_(std::make_unique<Impl>()) {}

DvdReadIfoReader::~DvdReadIfoReader()
{
    for (const Impl::Open& o : d_->opens)
        if (o.ifo)
            ifoClose(o.ifo);
    for (dvd_reader_t* r : std::as_const(d_->readers))
        if (r)
            DVDClose(r);
}

QStringList DvdReadIfoReader::refusals() const
{
    return d_->refusals;
}

QStringList DvdReadIfoReader::log() const
{
    return d_->log;
}

int DvdReadIfoReader::ifoOpen(const QString& ifoPath)
{
    const QFileInfo info(ifoPath);
    if (!info.isFile())
        return 0;
    bool ok = false;
    const int titleSet = TitleSetNumberText(ifoPath).toInt(&ok);
    // Title set 0 is the menu file VIDEO_TS.IFO, which holds no titles.
    if (!ok || titleSet < 1 || titleSet > 99)
        return 0;

    // libdvdread reads the IFO, and the BUP when it rejects the IFO: whichever it may walk must
    // hold. An IFO it rejects at its first bytes is harmless; then the BUP must hold.
    bool walked = false;
    QString why = damage(ifoPath, &walked);
    const QString backup = ifoPath.left(ifoPath.size() - 3) + (ifoPath.endsWith(QLatin1String("ifo")) ? "bup" : "BUP");
    if ((why.isEmpty() && QFileInfo::exists(backup)) || !walked) {
        const QString backupWhy = damage(backup);
        if (!backupWhy.isEmpty())
            why = (why.isEmpty() ? QString() : why + QStringLiteral("; ")) + QStringLiteral("its backup %1: %2").arg(QFileInfo(backup).fileName(), backupWhy);
        else if (!walked)
            why.clear();
    }
    if (!why.isEmpty()) {
        d_->refusals.append(QStringLiteral("%1: %2").arg(info.fileName(), why));
        return 0;
    }

    const QString folder = info.absolutePath();
    if (!d_->readers.contains(folder))
        d_->readers.insert(folder, DVDOpen2(d_.get(), &logger, QFile::encodeName(folder).constData()));
    dvd_reader_t* reader = d_->readers.value(folder);
    if (!reader)
        return 0;
    ifo_handle_t* ifo = ::ifoOpen(reader, titleSet);
    if (!ifo)
        return 0;
    if (!ifo->vtsi_mat || !ifo->vts_pgcit) {
        ifoClose(ifo);
        return 0;
    }
    d_->opens.push_back({reader, ifo, titleSet});
    return static_cast<int>(d_->opens.size());
}

int DvdReadIfoReader::ifoGetNumPGCI(int handle)
{
    const pgcit_t* table = d_->chains(handle);
    return table ? table->nr_of_pgci_srp : 0;
}

int DvdReadIfoReader::ifoGetNumAudio(int handle)
{
    const vtsi_mat_t* mat = d_->attributes(handle);
    return mat ? qBound(0, static_cast<int>(mat->nr_of_vts_audio_streams), 8) : 0;
}

QString DvdReadIfoReader::ifoGetAudioDesc(int handle, int stream)
{
    if (stream < 0 || stream >= ifoGetNumAudio(handle))
        return QString();
    const audio_attr_t& a = d_->attributes(handle)->vts_audio_attr[stream];

    // The stream number on the disc comes from the first chain that carries the stream;
    // without one the stream's position stands in.
    int number = stream;
    for (int c = 0; c < ifoGetNumPGCI(handle); ++c) {
        const pgc_t* pgc = d_->chain(handle, c);
        if (pgc && (pgc->audio_control[stream] & 0x8000)) {
            number = (pgc->audio_control[stream] >> 8) & 0x07;
            break;
        }
    }
    QString coding;
    int base = 0x80;
    switch (a.audio_format) {
    case 0: coding = QStringLiteral("AC3"); base = 0x80; break;
    case 2: coding = QStringLiteral("MPEG1"); base = 0xC0; break;
    case 3: coding = QStringLiteral("MPEG2"); base = 0xC0; break;
    case 4: coding = QStringLiteral("LPCM"); base = 0xA0; break;
    case 6: coding = QStringLiteral("DTS"); base = 0x88; break;
    default: coding = QStringLiteral("Unknown"); break;
    }
    const QString language = a.lang_type == 1 ? languageName(a.lang_code) : QStringLiteral("Unknown");
    return QStringLiteral("%1 %2 %3ch (%4)").arg(language, coding).arg(a.channels + 1).arg(hexId(base + number));
}

int DvdReadIfoReader::ifoGetNumSubPic(int handle)
{
    const vtsi_mat_t* mat = d_->attributes(handle);
    return mat ? qBound(0, static_cast<int>(mat->nr_of_vts_subp_streams), 32) : 0;
}

QString DvdReadIfoReader::ifoGetSubPicDesc(int handle, int stream)
{
    if (stream < 0 || stream >= ifoGetNumSubPic(handle))
        return QString();
    const vtsi_mat_t* mat = d_->attributes(handle);
    const subp_attr_t& s = mat->vts_subp_attr[stream];
    // A chain's subpicture word holds one stream number per display form: the 4:3 one for 4:3
    // video, the wide one for 16:9.
    const int shift = mat->vts_video_attr.display_aspect_ratio == 0 ? 24 : 16;
    int number = stream;
    for (int c = 0; c < ifoGetNumPGCI(handle); ++c) {
        const pgc_t* pgc = d_->chain(handle, c);
        if (pgc && (pgc->subp_control[stream] & 0x80000000u)) {
            number = static_cast<int>((pgc->subp_control[stream] >> shift) & 0x1f);
            break;
        }
    }
    const QString language = s.type == 1 ? languageName(s.lang_code) : QStringLiteral("Unknown");
    return QStringLiteral("%1 (%2)").arg(language, hexId(0x20 + number));
}

int DvdReadIfoReader::ifoGetPGCIInfo(int handle, int pgc, PgcPlaybackTime& time)
{
    time = {};
    const pgc_t* chain = d_->chain(handle, pgc);
    if (!chain)
        return 0;
    time = plainTime(chain->playback_time);
    return chain->cell_playback ? chain->nr_of_cells : 0;
}

QVector<PgcCellEntry> DvdReadIfoReader::ifoGetPGCICells(int handle, int pgc)
{
    QVector<PgcCellEntry> cells;
    const pgc_t* chain = d_->chain(handle, pgc);
    if (!chain || !chain->cell_playback)
        return cells;
    cells.reserve(chain->nr_of_cells);
    for (int j = 0; j < chain->nr_of_cells; ++j) {
        const cell_playback_t& c = chain->cell_playback[j];
        const PgcPlaybackTime t = plainTime(c.playback_time);
        cells.append({c.first_sector, c.last_sector, t.hours, t.minutes, t.seconds});
    }
    return cells;
}

QString DvdReadIfoReader::ifoGetVideoDesc(int handle)
{
    const vtsi_mat_t* mat = d_->attributes(handle);
    if (!mat)
        return QString();
    const video_attr_t& v = mat->vts_video_attr;
    const bool pal = v.video_format == 1;
    const int height = pal ? 576 : 480;
    static const int widths[4] = {720, 704, 352, 352};
    const int h = v.picture_size == 3 ? height / 2 : height;
    const QString aspect = v.display_aspect_ratio == 3 ? QStringLiteral("16:9") : QStringLiteral("4:3");
    return QStringLiteral("%1 %2x%3 %4 %5")
        .arg(v.mpeg_version == 0 ? QStringLiteral("MPEG1") : QStringLiteral("MPEG2"))
        .arg(widths[v.picture_size])
        .arg(h)
        .arg(pal ? QStringLiteral("PAL") : QStringLiteral("NTSC"), aspect);
}

std::unique_ptr<IfoReader> MakeDvdReadIfoReader()
{
    return std::make_unique<DvdReadIfoReader>();
}

} // namespace dvd
