#pragma once

class CliSession;

// `zub info` and `zub power on|off`: the Programmer itself.
class DeviceCommands
{
public:
    explicit DeviceCommands(CliSession &session) : m_session(session) {}

    int info();
    int power();

private:
    CliSession &m_session;
};
