#include "convert/DvdJob.h"

#include "convert/CommandBuilder.h"
#include "dvd/DvdReference.h"
#include "transcoder/VtsLocator.h"

#include <QFile>

namespace dvd {

QString DvdReference(const TConvertInfo& row, qint64 startSector)
{
    transcoder::VtsLocator l;
    l.titleSet = TitleSetNumberText(row.IfoPath).toInt();
    l.start = startSector;
    l.end = row.EndSector;
    l.audioId = std::max(0, transcoder::ParseStreamId(row.AudioId.toStdString()));
    l.subpictureId = std::max(0, transcoder::ParseStreamId(row.SubtitleId.toStdString()));
    l.root = QFile::encodeName(DiscRoot(row.IfoPath)).toStdString();
    return QFile::decodeName(QByteArray::fromStdString(transcoder::PrintVtsLocator(l)));
}

QString DvdOutputPath(const QString& folder, const QString& caption, const QString& extension,
                      const std::function<bool(const QString&)>& exists)
{
    int lead = 0;
    while (lead < caption.size() && caption[lead] == QLatin1Char(' '))
        ++lead;
    return command::NumberedOutputPath(folder, caption.mid(lead), caption, extension, exists);
}

} // namespace dvd
