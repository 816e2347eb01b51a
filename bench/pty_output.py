"""What a program writes to a pseudo-terminal, read as a user's terminal
would read it, for the benchmarks that drive the program through one."""
import os
import select
import time


def pump(fd, seconds, until=None, tick=0.05):
    """Reads from `fd` for up to `seconds` and returns the bytes read.

    Stops early when the program closes the terminal (Linux reports the
    closed end as an EIO error, not as an end of file) or as soon as
    `until(out)` is true of everything read so far. `tick` is how long one
    wait for output lasts, and so how late the deadline may be noticed.
    """
    out = b""
    end = time.time() + seconds
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], tick)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
            if until is not None and until(out):
                break
    return out
