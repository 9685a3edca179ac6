/*
 * Picks the web addresses and the maker line shown for the program, from the brand that its
 * executable name shows.
 */
#include "ui/WebLinks.h"

#include "core/Edition.h"

namespace web {

QString BrandSiteUrl(const QString& name)
{
    // This brand test ignores case, and any other name gets the default site.
    return name.toLower().contains(QLatin1String("vemra")) ? VemraSite : DefaultSite;
}

QString SupportUrl(const QString& exeFileName)
{
    // The menu's test keeps the case, unlike every other brand test.
    if (exeFileName.contains(QLatin1String("vemra")))
        return BrandSiteUrl(exeFileName) + QStringLiteral("/Contact.html");
    // A name whose brand word differs only in case still gets the brand site, but with the default
    // contact page.
    return BrandSiteUrl(exeFileName) + QStringLiteral("/contact.php");
}

QString AboutContactUrl(const QString& exeFileName)
{
    if (edition::IsVemraBrand(exeFileName))
        return VemraSite + QStringLiteral("/Contact.html");
    return DefaultSite + QStringLiteral("/contact.php");
}

QString MakerLine(const QString& exeFileName)
{
    if (edition::IsVemraBrand(exeFileName))
        return QStringLiteral("Copyright (C) 2024 vemra Software Studio");
    return QStringLiteral("Copyright (C) 2024 The Video Converter Team");
}

} // namespace web
