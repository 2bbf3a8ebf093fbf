# Sourced by run.sh and test.sh. Sets `root` to the checkout and `as_user` to
# the prefix that runs a command as the person who started the script: through
# sudo, $SUDO_USER, so that the build folders stay theirs; otherwise nothing.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
as_user=()
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  as_user=(runuser -u "$SUDO_USER" --)
fi
