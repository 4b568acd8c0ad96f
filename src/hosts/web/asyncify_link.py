#!/usr/bin/env python3
# Links the browser module in two passes, so that Asyncify instruments only
# the functions that can be on the stack when the game waits.
#
# The list of web_asyncify.txt takes every function of the program's own
# (*korv::*); some of those only compute and never wait (web_asyncify_pure.txt
# names them), and each instrumented function costs the page bytes. The
# first pass links with that list and Asyncify's report of what it
# instruments; the second links with the report less the pure functions, and
# its own report must show exactly that set instrumented, or the link fails.
#
# usage (as the link's launcher): asyncify_link.py PURE_LIST COMPILER ARGS...
import os
import re
import subprocess
import sys
import tempfile

INSTRUMENTED = re.compile(r"^\[asyncify\] (.*)'s state is set based on the only-list to 1$")


def unescape(name):
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def link(command, report):
    """Runs the link with Asyncify's report; returns what it instrumented."""
    ran = subprocess.run(command + ['-sASYNCIFY_ADVISE=1'], capture_output=True, text=True,
                         env={**os.environ, 'BINARYEN_CORES': '1'})
    if ran.returncode:
        sys.stderr.write(ran.stdout + ran.stderr)
        sys.exit(ran.returncode)
    with open(report, 'w') as out:
        out.write(ran.stdout + ran.stderr)
    found = set()
    for line in (ran.stdout + ran.stderr).split('\n'):
        match = INSTRUMENTED.match(line)
        if match:
            found.add(unescape(match.group(1)))
    return found


def pattern(name):
    # A list entry is a pattern: commas would split it, and the variants of
    # one function the linker numbers (".1") are instrumented alike.
    return re.sub(r'\.\d+$', '*', name).replace(',', '*')


def main():
    pure_list, command = sys.argv[1], sys.argv[2:]
    with open(pure_list) as listed:
        pure = [line.strip() for line in listed if line.strip() and not line.startswith('#')]
    out = os.path.abspath(command[command.index('-o') + 1])
    only = [i for i, arg in enumerate(command) if arg.lstrip('-s').startswith('ASYNCIFY_ONLY=')]
    if len(only) != 1:
        sys.exit('asyncify_link: the link names no ASYNCIFY_ONLY list')
    listing = out + '.asyncify-only.txt'
    with tempfile.TemporaryDirectory(dir=os.path.dirname(out)) as scratch:
        first = [os.path.join(scratch, 'first.js') if os.path.abspath(arg) == out else arg
                 for arg in command]
        everything = link(first, out + '.asyncify-first.txt')
    if not everything:
        sys.exit('asyncify_link: Asyncify reported no function it instruments')

    def computes_only(name):
        # A template's name begins with its return type.
        plain = re.sub(r'^[\w:<>, ]*? (?=korv::)', '', name)
        return any(plain.startswith(prefix) for prefix in pure)

    wanted = {name for name in everything if not computes_only(name)}
    with open(listing, 'w') as out_list:
        out_list.write(''.join(pattern(name) + '\n' for name in sorted(wanted)))
    second = list(command)
    second[only[0]] = ('-s' if command[only[0]].startswith('-s') else '') + \
        'ASYNCIFY_ONLY=@' + listing
    got = link(second, out + '.asyncify.txt')
    if got != wanted:
        missing = sorted(wanted - got)[:5]
        extra = sorted(got - wanted)[:5]
        sys.exit(f'asyncify_link: instrumented other than listed: missing {missing}, extra {extra}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
