#ifndef LOADERCONFIG_H
#define LOADERCONFIG_H

#include <wx/string.h>

class wxConfigBase;

// The six numbers of the loader's load-mode command, "n1,n2,n3,n4,n5,n6ZU",
// and the confirmation number of the clear-events command, "0,nnnEV".
// They are product values of the clock: the built-in ones are
// placeholders, and the values of a real clock are read from the settings
// store, so they can be supplied without a rebuild. Keys, each optional:
//   /Loader/LoadMode1 .. /Loader/LoadMode4     the four fixed numbers
//   /Loader/LoadMode5Atmel, LoadMode5Other     fifth, by processor family
//   /Loader/LoadMode6AtmelOld, LoadMode6AtmelNew,
//   /Loader/LoadMode6OtherOld, LoadMode6OtherNew
//                                              sixth, by family and loader age
//   /Loader/ClearEventsConfirmation            three digits, e.g. 042; any
//                                              other text is ignored
class LoaderConfig
{
public:
    // The built-in placeholder values.
    LoaderConfig();

    // Every key present in the store (as a whole decimal number) replaces
    // its built-in value; a null store changes nothing.
    void Read(const wxConfigBase* pConfig);

    // The built-in values overlaid with the application's settings store.
    static LoaderConfig FromSettings();

    // The load-mode command for a clock of that family and loader age.
    wxString GetLoadModeCommand(bool bAtmel, bool bNewLoader) const;

    static const wxString GROUP;

    long m_aFixed[4];
    long m_nFifthAtmel;
    long m_nFifthOther;
    long m_aSixth[2][2];        // [Atmel][new loader]
    long m_nClearEventsConfirmation;
};

#endif
