#pragma once

class CliSession;

// `zub loco`, `zub fn` and `zub acc`: driving and switching for bench tests and scripts.
class OperateCommands
{
public:
    explicit OperateCommands(CliSession &session) : m_session(session) {}

    int loco();
    int functions();
    int accessory();

private:
    CliSession &m_session;
};
