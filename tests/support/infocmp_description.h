#pragma once
// Terminal descriptions written as the terminal database lists them (infocmp), and what the frame
// writer takes of one: the tests' terminals come from the descriptions' own text, so the bytes do
// not depend on the machine's database, and a test that needs fewer capabilities takes them out
// of a real description instead of making one up.
//
// The text is the listing's: name=string (with \E, ^X, \r, \n, \0oo and padding marks $<n>),
// name#number and flags, separated by commas. The descriptions below list what the frame writer
// reads of them.

#include <string_view>

#include "editions/terminal/terminfo.h"

namespace testing_support {

// The capabilities read from a description's text, as the terminal database would give them.
console::tty::TerminalCapabilities infocmpCapabilities(std::string_view entry);

// xterm (8 colours)
inline constexpr const char* xtermDescription =
    R"(am, bce, msgr, xenl, colors#8, blink=\E[5m, bold=\E[1m, civis=\E[?25l, )"
    R"(clear=\E[H\E[2J, cr=\r, csr=\E[%i%p1%d;%p2%dr, cub=\E[%p1%dD, cub1=^H, cud=\E[%p1%dB, )"
    R"(cud1=\n, cuf=\E[%p1%dC, cuf1=\E[C, cup=\E[%i%p1%d;%p2%dH, cuu=\E[%p1%dA, cuu1=\E[A, )"
    R"(dl=\E[%p1%dM, dl1=\E[M, ech=\E[%p1%dX, ed=\E[J, el=\E[K, home=\E[H, hpa=\E[%i%p1%dG, )"
    R"(ich=\E[%p1%d@, il=\E[%p1%dL, il1=\E[L, ind=\n, indn=\E[%p1%dS, op=\E[39;49m, rev=\E[7m, )"
    R"(rmir=\E[4l, setab=\E[4%p1%dm, setaf=\E[3%p1%dm, sgr0=\E(B\E[m, smir=\E[4h, )"
    R"(vpa=\E[%i%p1%dd, )";

// xterm-256color
inline constexpr const char* xterm256colorDescription =
    R"(am, bce, msgr, xenl, colors#0x100, blink=\E[5m, bold=\E[1m, civis=\E[?25l, )"
    R"(clear=\E[H\E[2J, cr=\r, csr=\E[%i%p1%d;%p2%dr, cub=\E[%p1%dD, cub1=^H, cud=\E[%p1%dB, )"
    R"(cud1=\n, cuf=\E[%p1%dC, cuf1=\E[C, cup=\E[%i%p1%d;%p2%dH, cuu=\E[%p1%dA, cuu1=\E[A, )"
    R"(dl=\E[%p1%dM, dl1=\E[M, ech=\E[%p1%dX, ed=\E[J, el=\E[K, home=\E[H, hpa=\E[%i%p1%dG, )"
    R"(ich=\E[%p1%d@, il=\E[%p1%dL, il1=\E[L, ind=\n, indn=\E[%p1%dS, op=\E[39;49m, rev=\E[7m, )"
    R"(rmir=\E[4l, setab=\E[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m, )"
    R"(setaf=\E[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m, sgr0=\E(B\E[m, )"
    R"(smir=\E[4h, vpa=\E[%i%p1%dd, )";

// xterm-direct
inline constexpr const char* xtermDirectDescription =
    R"(am, bce, msgr, xenl, RGB, colors#0x1000000, blink=\E[5m, bold=\E[1m, civis=\E[?25l, )"
    R"(clear=\E[H\E[2J, cr=\r, csr=\E[%i%p1%d;%p2%dr, cub=\E[%p1%dD, cub1=^H, cud=\E[%p1%dB, )"
    R"(cud1=\n, cuf=\E[%p1%dC, cuf1=\E[C, cup=\E[%i%p1%d;%p2%dH, cuu=\E[%p1%dA, cuu1=\E[A, )"
    R"(dl=\E[%p1%dM, dl1=\E[M, ech=\E[%p1%dX, ed=\E[J, el=\E[K, home=\E[H, hpa=\E[%i%p1%dG, )"
    R"(ich=\E[%p1%d@, il=\E[%p1%dL, il1=\E[L, ind=\n, indn=\E[%p1%dS, op=\E[39;49m, rev=\E[7m, )"
    R"(rmir=\E[4l, )"
    R"(setab=\E[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m, )"
    R"(setaf=\E[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m, )"
    R"(sgr0=\E(B\E[m, smir=\E[4h, vpa=\E[%i%p1%dd, )";

}  // namespace testing_support
