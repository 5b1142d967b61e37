#ifndef LINESETTINGS_H
#define LINESETTINGS_H

// Serial line settings, shared by the PC's port (SerialPortInterface) and
// the clock's own COM ports (MyDevice). -1 is "undefined" in every one.

enum BaudRateEnum
{
    eBAUDRATE_UNDEFINED = -1,
    eBAUDRATE_1200 = 0,
    eBAUDRATE_2400,
    eBAUDRATE_9600,
    eBAUDRATE_19200,
    eBAUDRATE_38400,
    eBAUDRATE_57600,
    eBAUDRATE_115200,
    eBAUDRATE_COUNT
};

enum DataBitsEnum
{
    eDATABITS_UNDEFINED = -1,
    eDATABITS_7 = 0,
    eDATABITS_8,
    eDATABITS_COUNT
};

enum ParityEnum
{
    ePARITY_UNDEFINED = -1,
    ePARITY_NONE = 0,
    ePARITY_EVEN,
    ePARITY_ODD,
    ePARITY_COUNT
};

enum StopBitsEnum
{
    eSTOPBITS_UNDEFINED = -1,
    eSTOPBITS_1 = 0,
    eSTOPBITS_2,
    eSTOPBITS_COUNT
};

#endif // LINESETTINGS_H
